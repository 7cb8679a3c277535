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
echo "validate-bundle: $uri found; its turtle validates (besides the parameters' port properties)"
