#!/usr/bin/env bash
# Speaks the demo library's words into FOLDER/wav with espeak-ng (the tones and the tune are
# written by tools/demosetup). Without espeak-ng the library has the tones only.
set -euo pipefail
folder=$1
mkdir -p "$folder/wav"
command -v espeak-ng >/dev/null || { echo "espeak-ng is missing: the demo has tones only"; exit 0; }
say() { espeak-ng -v en -s 150 -w "$folder/wav/$1.wav" "$2"; }
say "hello" "Hello everybody!"
say "good morning" "Good morning, channel."
say "lol" "Ha ha ha ha!"
say "brb" "Be right back."
say "welcome to the channel, make yourself at home and have a nice time" \
  "Welcome to the channel. Make yourself at home, and have a nice time."
say "good night" "Good night, and sleep well."
