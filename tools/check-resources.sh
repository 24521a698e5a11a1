#!/usr/bin/env bash
# Checks that a built program carries its resources: icon group 1001, the first icon group
# (the one Explorer shows), with 16, 32 and 48 pixel images; a manifest (id 1) depending on
# Microsoft.Windows.Common-Controls 6.0.0.0; and version information.
# Usage: tools/check-resources.sh PROGRAM.exe   (PE32 or PE32+). Exits non-zero on a miss.
set -euo pipefail
exe=${1:?usage: check-resources.sh PROGRAM.exe}
fail() {
  echo "check-resources: $exe: $*" >&2
  exit 1
}

# windres reads an image's .rsrc section back as a resource script; the x86-64 one also reads
# PE32 images (the i686 one refuses PE32+).
script=$(x86_64-w64-mingw32-windres -J coff -O rc -i "$exe" 2>&1) || fail "no readable resources: $script"

# One line per fact: "group NAME", "image ID WIDTH HEIGHT", "entry WIDTH HEIGHT ID" (of group
# 1001), "manifest ID TEXT", "version KEY VALUE".
facts=$(awk '
  function octal(s) { return (substr(s, 1, 1) * 64 + substr(s, 2, 1) * 8 + substr(s, 3, 1)) }
  function hex(s,   v, i) {
    sub(/^0x/, "", s); sub(/L$/, "", s); s = tolower(s); v = 0
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
    return v
  }
  $3 == "/*" && $5 == "*/" { name = $1; type = $4; words = 0; text = ""; next }
  $2 == "VERSIONINFO" { name = $1; type = "VERSIONINFO"; next }
  type == "RT_GROUP_ICON" && /^BEGIN/ { print "group " name }
  type == "RT_GROUP_ICON" && name == "1001" && /^ *"\\[0-7][0-7][0-7]\\[0-7][0-7][0-7]/ {
    w = octal(substr($0, index($0, "\\") + 1, 3)); h = octal(substr($0, index($0, "\\") + 5, 3))
    n = split($0, f, ","); id = f[5] + 0
    print "entry " (w ? w : 256) " " (h ? h : 256) " " id
  }
  type == "RT_ICON" && /^  0x/ && words < 3 {
    n = split($0, f, ",")
    for (i = 1; i <= n && words < 3; i++) { gsub(/ /, "", f[i]); if (f[i] != "") head[++words] = hex(f[i]) }
    if (words == 3) {
      if (head[1] == 40) print "image " name " " head[2] " " head[3] / 2
      else print "image " name " png"
    }
  }
  type == "RT_MANIFEST" && /^  "/ { line = $0; sub(/^  "/, "", line); sub(/"$/, "", line); gsub(/""/, "\"", line); sub(/\\n$/, " ", line); text = text line }
  type == "RT_MANIFEST" && /^END/ { print "manifest " name " " text }
  type == "VERSIONINFO" && /^ FILEVERSION / { v = $0; sub(/^ FILEVERSION /, "", v); gsub(/ /, "", v); gsub(/,/, ".", v); print "version FILEVERSION " v }
  type == "VERSIONINFO" && /^ *VALUE "/ {
    line = $0; sub(/^ *VALUE "/, "", line); key = line; sub(/".*/, "", key)
    value = line; sub(/^[^"]*", */, "", value); gsub(/^L?"|"$/, "", value)
    print "version " key " " value
  }
' <<<"$script")

fact() { awk -v k="$1" '$1 == k { sub(/^[^ ]+ /, ""); print }' <<<"$facts"; }

groups=$(fact group)
[ -n "$groups" ] || fail "no icon group"
grep -qx 1001 <<<"$groups" || fail "no icon group 1001 (groups: $(echo $groups))"
first=${groups%%$'\n'*}
[ "$first" = 1001 ] || fail "icon group 1001 is not the first icon group, so not the application icon (first: $first)"

entries=$(fact entry)
[ -n "$entries" ] || fail "icon group 1001 has no images"
sizes=()
for size in 16 32 48; do
  id=$(awk -v s="$size" '$1 == s && $2 == s { print $3; exit }' <<<"$entries")
  [ -n "$id" ] || fail "icon group 1001 has no ${size}x${size} image (has: $(awk '{ printf "%s%sx%s", (NR > 1 ? " " : ""), $1, $2 }' <<<"$entries"))"
  image=$(awk -v id="$id" '$1 == id { sub(/^[^ ]+ /, ""); print; exit }' <<<"$(fact image)")
  [ -n "$image" ] || fail "icon group 1001 names image $id for ${size}x${size}, which is not in the program"
  [ "$image" = png ] || [ "$image" = "$size $size" ] || fail "icon image $id is listed as ${size}x${size} but is ${image/ /x}"
  sizes+=("${size}x${size}")
done

manifest=$(awk '$1 == 1 { sub(/^[^ ]+ /, ""); print }' <<<"$(fact manifest)")
[ -n "$manifest" ] || fail "no manifest with id 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID)"
grep -o '<dependency>.*</dependency>' <<<"$manifest" | grep -o '<assemblyIdentity[^>]*>' \
  | grep 'name="Microsoft.Windows.Common-Controls"' | grep 'version="6.0.0.0"' >/dev/null \
  || fail "the manifest asks for no Microsoft.Windows.Common-Controls 6.0.0.0"

versions=$(fact version)
for key in FILEVERSION FileVersion ProductName FileDescription Translation; do
  grep -q "^$key [^ ]" <<<"$versions" || fail "no version information ($key missing)"
done
value() { awk -v k="$1" '$1 == k { sub(/^[^ ]+ /, ""); print; exit }' <<<"$versions"; }

echo "$(basename "$exe"): icon group 1001 (${sizes[*]}), manifest: common controls 6.0.0.0," \
  "version $(value FILEVERSION) \"$(value ProductName)\""
