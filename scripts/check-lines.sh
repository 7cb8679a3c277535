# Sourced by the test scripts that report one line per check: "PASS name" or "FAIL name", then
# "N passed, N failed" at the end, the closing line CI reads.
#   check NAME COMMAND...   runs COMMAND quietly; with CHECK_LOG set to a file, a failing
#                           command's last 40 lines of output are shown under its FAIL line
#   finish                  prints the count and exits, non-zero when a check failed
passed=0
failed=0
check() {
    local name="$1" log="${CHECK_LOG:-/dev/null}"
    shift
    if "$@" >"$log" 2>&1; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name"
        [[ "$log" != /dev/null ]] && tail -n 40 "$log"
        failed=$((failed + 1))
    fi
}
finish() {
    echo "$passed passed, $failed failed"
    ((failed == 0))
    exit
}
