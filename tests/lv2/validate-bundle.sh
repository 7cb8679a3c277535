#!/usr/bin/env bash
# Checks the built TARNWELL.lv2 as LV2 tools read it: lilv finds the plug-in at its URI, and the
# bundle's turtle holds no error against the LV2 specification (lv2_validate, which runs
# sord_validate over the installed specification).
#
# One kind of error is let through: JUCE marks its choice and switch parameters with
# lv2:portProperty (lv2:enumeration, lv2:toggled), which the specification defines for ports
# only, while hosts read it on parameters too; without it they would show Type and SMART as
# plain numbers.
set -euo pipefail
bundle=$(cd "${1:?usage: validate-bundle.sh PATH/TO/TARNWELL.lv2}" && pwd)
uri=urn:brindlewood:tarnwell
for tool in lv2_validate lv2ls; do
    command -v "$tool" >/dev/null || { echo "validate-bundle: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done

found=$(LV2_PATH="$(dirname "$bundle")" lv2ls)
if [[ "$found" != "$uri" ]]; then
    echo "validate-bundle: lv2ls lists '$found' instead of $uri" >&2
    exit 1
fi

report=$(lv2_validate "$bundle"/*.ttl 2>&1 || true)
# Each error is a line "error: ..." followed by indented lines (subject, predicate, object).
unexpected=$(awk -v prefix="$uri:" '
    function flush() {
        if (record != "" && !(record ~ /Subject not in domain <http:\/\/lv2plug.in\/ns\/lv2core#Port>/ \
                              && subject ~ "^" prefix && predicate == "http://lv2plug.in/ns/lv2core#portProperty"))
            print record
        record = ""; line = 0
    }
    /^error:/ { flush(); record = $0; line = 1; next }
    record != "" && /^[ \t]+/ {
        record = record "\n" $0; ++line
        value = $0; sub(/^[ \t]+/, "", value)
        if (line == 2) subject = value
        if (line == 3) predicate = value
        next
    }
    { flush() }
    END { flush() }' <<<"$report")
if [[ -n "$unexpected" ]]; then
    echo "validate-bundle: lv2_validate found errors in $bundle:" >&2
    echo "$unexpected" >&2
    exit 1
fi
# The factory presets are the bundle's own: every entry in the manifest points with rdfs:seeAlso
# at a file in the bundle (hosts that find none take a preset for the user's and offer to
# delete it from the manifest), and lilv reads all thirty with their names.
entries=$(grep -c 'a pset:Preset' "$bundle/manifest.ttl" || true)
see_also=$(awk '/a pset:Preset/ { inPreset = 1 } inPreset && /rdfs:seeAlso/ { ++n } / \.$/ { inPreset = 0 } END { print n + 0 }' "$bundle/manifest.ttl")
if [[ "$entries" != 30 || "$see_also" != 30 ]]; then
    echo "validate-bundle: the manifest lists $entries presets, $see_also of them with rdfs:seeAlso (30 of 30 wanted)" >&2
    exit 1
fi
for file in $(grep -o 'rdfs:seeAlso <[^>]*>' "$bundle/manifest.ttl" | sed 's/rdfs:seeAlso <\(.*\)>/\1/' | sort -u); do
    [[ -f "$bundle/$file" ]] || { echo "validate-bundle: the manifest points at $file, which the bundle lacks" >&2; exit 1; }
done
named=$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri" | awk '/^\tPresets:/ { inPresets = 1; next } inPresets && /^\t         [^ ]/ { ++n; next } { inPresets = 0 } END { print n + 0 }')
if [[ "$named" != 30 ]]; then
    echo "validate-bundle: lv2info lists $named presets instead of 30" >&2
    exit 1
fi
echo "validate-bundle: $uri found; its turtle validates (besides the parameters' port properties); its 30 presets are the bundle's own"
