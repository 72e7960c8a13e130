#!/bin/sh
# Draws the program's small pictures: the 25 toolbar images (one 400x16 strip with the
# mask colour #C0C0C0 as background), the splash logo, the quick start wizard's picture
# and the program icon.
# Run once; the results under src/app/res are committed.
set -eu
out=${1:-$(dirname "$0")/../../src/app/res}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One glyph per image, in toolbar image order (1..25), each with its own colour.
glyphs="C K H T A D M X P R E S N | W L # G c + ! ^ v @ 0"
colours="#000080 #008000 #800000 #808000 #000000 #008080 #800080 #C00000 #0000C0 #006000
#A04000 #004080 #404040 #0060A0 #600060 #206020 #802000 #000000 #005050 #500050
#008000 #C00000 #0000A0 #606000 #A00000"
i=0
set -- $colours
for g in $glyphs; do
  i=$((i + 1))
  c=$1; shift
  convert -size 16x16 xc:'#C0C0C0' -fill "$c" -stroke "$c" \
    -draw "roundrectangle 1,1 14,14 3,3" -fill white -stroke none \
    -font DejaVu-Sans-Bold -pointsize 11 -gravity center -annotate +0+0 "$g" \
    "$tmp/g$(printf %02d $i).png"
done
convert "$tmp"/g*.png +append -type TrueColor BMP3:"$out/toolbar.bmp"

# The splash logo: a loudspeaker with sound waves on a dark blue panel.
convert -size 106x180 gradient:'#102060'-'#3060C0' \
  -fill white -stroke white -draw "rectangle 22,75 40,105" -draw "polygon 40,75 62,55 62,125 40,105" \
  -fill none -strokewidth 4 -draw "arc 58,60 88,120 -60,60" -draw "arc 56,45 104,135 -55,55" \
  -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 16 -gravity south -annotate +0+12 "Elark" \
  -type TrueColor BMP3:"$out/logo.bmp"

# The quick start wizard's picture: the loudspeaker of the logo at the start of a road
# that winds up to a flag, on the same dark blue.
convert -size 144x257 gradient:'#3060C0'-'#102060' \
  -fill '#C8D0E0' -stroke none -draw "polygon 30,257 114,257 84,170 60,170" \
  -draw "polygon 60,170 84,170 92,120 74,120" -draw "polygon 74,120 92,120 80,84 68,84" \
  -stroke '#F0C000' -strokewidth 2 -draw "line 72,250 72,236" -draw "line 72,222 73,208" \
  -draw "line 74,194 75,182" -draw "line 81,160 82,146" -draw "line 80,130 79,122" \
  -stroke white -strokewidth 2 -draw "line 74,84 74,44" -stroke none -fill '#E02020' \
  -draw "polygon 75,44 100,52 75,60" \
  -fill white -draw "rectangle 14,196 26,216" -draw "polygon 26,196 40,184 40,228 26,216" \
  -fill none -stroke white -strokewidth 3 -draw "arc 36,188 56,224 -60,60" -draw "arc 34,178 66,234 -55,55" \
  -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 15 -gravity north -annotate +0+10 "Quick" \
  -annotate +0+28 "Start" -type TrueColor BMP3:"$out/wizard.bmp"

# The program icon, 16, 32 and 48 pixels.
for s in 16 32 48; do
  w=$((s / 8))
  convert -size ${s}x${s} xc:none -fill '#2050B0' -draw "roundrectangle 0,0 $((s-1)),$((s-1)) $((s/5)),$((s/5))" \
    -fill white -draw "rectangle $((s*2/10)),$((s*4/10)) $((s*4/10)),$((s*6/10))" \
    -draw "polygon $((s*4/10)),$((s*4/10)) $((s*6/10)),$((s*2/10)) $((s*6/10)),$((s*8/10)) $((s*4/10)),$((s*6/10))" \
    -fill none -stroke white -strokewidth $w -draw "arc $((s*5/10)),$((s*3/10)) $((s*8/10)),$((s*7/10)) -60,60" \
    "$tmp/icon$s.png"
done
convert "$tmp/icon16.png" "$tmp/icon32.png" "$tmp/icon48.png" "$out/Elark32.ico"
echo "art written to $out"
