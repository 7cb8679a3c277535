#!/usr/bin/env bash
# The manual's pictures: scripts/manual-images.sh makes every picture of
# tests/docs/manual-image-sizes.txt at its size and none of them blank (a crop that missed the
# painted editor, or an editor that painted nothing); every picture the README and the manual
# show is one it makes, and is committed in docs/images.
#   check-manual-images.sh OUTPUT_FOLDER
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out=$1
sizes="$root/tests/docs/manual-image-sizes.txt"
failed=0
fail() { echo "FAIL $*"; failed=1; }

rm -rf "$out"
bash "$root/scripts/manual-images.sh" "$out" || fail "scripts/manual-images.sh failed"

while read -r name width height; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    picture="$out/$name"
    if [[ ! -f "$picture" ]]; then
        fail "$name was not made"
        continue
    fi
    size="$(identify -format '%w %h' "$picture")"
    [[ "$size" == "$width $height" ]] || fail "$name is $size pixels, expected $width $height"
    # A painted panel has texture, text and light; a blank crop is one flat colour.
    spread="$(identify -format '%[fx:standard_deviation]' "$picture")"
    awk -v spread="$spread" 'BEGIN { exit !(spread > 0.02) }' || fail "$name is blank (deviation $spread)"
done <"$sizes"

for shown in $(grep -oh 'images/[A-Za-z0-9_.-]*\.png' "$root/README.md" "$root/docs/manual.md" | sort -u); do
    name="${shown#images/}"
    grep -q "^$name " "$sizes" || fail "the docs show $shown, which scripts/manual-images.sh does not make"
    [[ -f "$root/docs/images/$name" ]] || fail "the docs show $shown, which is not in docs/images"
done

((failed == 0)) && echo "PASS the manual's pictures, at their sizes"
exit "$failed"
