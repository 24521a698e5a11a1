#!/usr/bin/env bash
# Draws the relay icon and writes resources/relay.ico with images of 32, 16 and 48 pixels.
# 32 and 48 scale one drawing on a 48-unit grid; 16 has its own pixel-exact one, since the big
# drawing shrunk to 16 is a blur. 32 comes first on purpose: an icon loaded without a size takes
# the first image's, and the window uses it as its large (32 px) icon.
# Needs ImageMagick's convert; the .ico is committed, so builds do not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A relay box on three pins: the coil on the left, an open contact on the right.
drawing='
  fill #8a939c stroke none
  rectangle 11,38 14,46  rectangle 22,38 25,46  rectangle 33,38 36,46
  fill #2f6299 stroke #173453 stroke-width 2
  roundrectangle 3,5 44,40 5,5
  fill #f0a830 stroke #6b4208 stroke-width 2
  rectangle 8,12 19,33
  stroke #6b4208 stroke-width 1.5
  line 8,17.5 19,17.5  line 8,22.5 19,22.5  line 8,27.5 19,27.5
  fill none stroke #ffffff stroke-width 3 stroke-linecap round
  line 26,30 38,17
  fill #ffffff stroke none
  circle 26,30 26,33  circle 39,30 39,33
'

# The same at 16 pixels, one pixel per unit, drawn without antialiasing.
small='
  fill #8a939c  rectangle 3,14 4,15  rectangle 7,14 8,15  rectangle 11,14 12,15
  fill #173453  rectangle 1,2 14,13  rectangle 0,3 15,12
  fill #2f6299  rectangle 1,3 14,12
  fill #6b4208  rectangle 3,5 6,10
  fill #f0a830  rectangle 4,6 5,9
  fill #ffffff  rectangle 8,10 9,11  rectangle 12,10 13,11  line 9,9 13,5  line 10,9 13,6
'

big() {
  local scale
  scale=$(awk -v s="$1" 'BEGIN { printf "%.6f", s / 48 }')
  convert -size "$1x$1" xc:none -draw "scale $scale,$scale $drawing" "PNG32:$tmp/$1.png"
}
big 32
convert -size 16x16 xc:none +antialias -draw "$small" "PNG32:$tmp/16.png"
big 48
convert "$tmp/32.png" "$tmp/16.png" "$tmp/48.png" "$root/resources/relay.ico"
