#!/bin/sh
# Draws the program's small pictures: the 25 toolbar images (one 400x16 strip with the
# mask colour #C0C0C0 as background, and its disabled twin, and the same at 24 and 32 pixels
# for larger display scales), the splash logo, the quick start wizard's picture and the
# program icon.
# Run once; the results under src/app/res are committed.
#
# The installer's two pictures are composed from that art (the logo and the icon) into
# packaging/: the side picture of its welcome and finish pages (164x314) and the header
# picture of its other pages (150x57), 24-bit BMP files as the installer wants them.
# `make-art.sh --installer` makes only those, from the art already in src/app/res.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
installer_only=0
if [ "${1:-}" = "--installer" ]; then installer_only=1; shift; fi
out=${1:-$here/../../src/app/res}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

installer_art() {
  pkg=$here/../../packaging
  # The side picture: the splash logo on the logo's dark blue, the product's name below it.
  convert -size 164x314 gradient:'#102060'-'#3060C0' \
    \( "$out/logo.bmp" -bordercolor '#8898C8' -border 1 \) -gravity north -geometry +0+34 -composite \
    -fill white -font DejaVu-Sans-Bold -pointsize 20 -gravity north -annotate +0+236 "Echolark" \
    -fill '#C8D0E0' -font DejaVu-Sans -pointsize 10 -annotate +0+266 "Sound player and organiser" \
    -annotate +0+280 "for mIRC" \
    -type TrueColor BMP3:"$pkg/installer-side.bmp"
  # The header picture: the program's icon at 48 pixels, right-aligned on the header's white.
  convert "$out/Elark32.ico[3]" -background white -flatten "$tmp/icon48-white.png"
  convert -size 150x57 xc:white "$tmp/icon48-white.png" -gravity east -geometry +6+0 -composite \
    -type TrueColor BMP3:"$pkg/installer-header.bmp"
  echo "installer pictures written to $pkg"
}
if [ $installer_only = 1 ]; then installer_art; exit 0; fi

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

# The program icon, 16 to 64 pixels: a white loudspeaker with its sound on blue.
for s in 16 24 32 48 64; do
  w=$((s / 8))
  convert -size ${s}x${s} xc:none -fill '#2050B0' -draw "roundrectangle 0,0 $((s-1)),$((s-1)) $((s/5)),$((s/5))" \
    -fill white -draw "rectangle $((s*2/10)),$((s*4/10)) $((s*4/10)),$((s*6/10))" \
    -draw "polygon $((s*4/10)),$((s*4/10)) $((s*6/10)),$((s*2/10)) $((s*6/10)),$((s*8/10)) $((s*4/10)),$((s*6/10))" \
    -fill none -stroke white -strokewidth $w -draw "arc $((s*5/10)),$((s*3/10)) $((s*8/10)),$((s*7/10)) -60,60" \
    "$tmp/icon$s.png"
done
convert "$tmp/icon16.png" "$tmp/icon24.png" "$tmp/icon32.png" "$tmp/icon48.png" "$tmp/icon64.png" "$out/Elark32.ico"

# The toolbar pictures come from the Tango icon theme (public domain; Debian's
# tango-icon-theme, see tools/art/TANGO-LICENSE), in toolbar image order (1..25).
# The landing net of the catch keys is drawn here. Each picture is flattened onto the
# mask colour; the disabled strip is the same pictures in pale grey.
[ -d /usr/share/icons/Tango/16x16 ] || { echo "install tango-icon-theme first" >&2; exit 1; }

# A landing net: a rim with its handle and a hanging mesh bag.
convert -size 64x64 xc:none \
  -stroke '#8F5902' -strokewidth 8 -draw "line 4,60 24,22" \
  -stroke '#555753' -strokewidth 2.5 -fill 'rgba(255,255,255,0.35)' \
  -draw "path 'M 22,18 Q 26,60 42,60 Q 58,60 62,18 Z'" \
  -draw "line 28,20 52,56" -draw "line 38,20 58,46" -draw "line 48,20 60,32" \
  -draw "line 56,20 32,56" -draw "line 46,20 25,46" -draw "line 36,20 23,32" \
  -stroke '#2E3436' -strokewidth 5 -fill none -draw "ellipse 42,18 20,7 0,360" \
  "$tmp/net64.png"

for size in 16 24 32; do
  tango=/usr/share/icons/Tango/${size}x$size
  convert "$tmp/net64.png" -resize ${size}x$size "$tmp/net.png"
  # The catch list: a list with the net in its corner.
  corner=$((size * 11 / 16))
  convert "$tango/actions/format-justify-fill.png" \( "$tmp/net.png" -resize ${corner}x$corner \) \
    -gravity southeast -composite "$tmp/list-net.png"
  pictures="
categories/preferences-system.png
devices/network-wired.png
status/connect_no.png
apps/help-browser.png
status/dialog-information.png
$tmp/icon$size.png
actions/document-new.png
actions/edit-find-replace.png
actions/edit-delete.png
status/audio-volume-high.png
actions/media-playback-start.png
places/user-trash.png
mimetypes/audio-x-generic.png
apps/accessories-text-editor.png
actions/media-playback-pause.png
actions/system-log-out.png
devices/computer.png
actions/system-lock-screen.png
places/folder.png
apps/internet-group-chat.png
$tmp/list-net.png
$tmp/net.png
actions/media-skip-forward.png
actions/view-refresh.png
actions/edit-clear.png"
  i=0
  rm -f "$tmp"/g*.png "$tmp"/d*.png
  for p in $pictures; do
    i=$((i + 1))
    case $p in /*) src=$p ;; *) src=$tango/$p ;; esac
    n=$(printf %02d $i)
    convert "$src" -resize ${size}x$size -background '#C0C0C0' -flatten "$tmp/g$n.png"
    convert "$src" -resize ${size}x$size -colorspace Gray -fill white -colorize 30% -background '#C0C0C0' -flatten "$tmp/d$n.png"
  done
  suffix=$([ "$size" = 16 ] && echo "" || echo "-$size")
  convert "$tmp"/g*.png +append -type TrueColor BMP3:"$out/toolbar$suffix.bmp"
  convert "$tmp"/d*.png +append -type TrueColor BMP3:"$out/toolbar-disabled$suffix.bmp"
done

echo "art written to $out"
installer_art
