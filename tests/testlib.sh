# Counting checks in the shell tests: pass, fail MESSAGE, and finish, which
# prints the tally and fails the test when a check did.
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
