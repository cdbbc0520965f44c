# Counting checks in the shell tests: pass, fail MESSAGE, and finish, which
# prints the tally and fails the test when a check did.
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# start_xvfb FIRST LAST: starts Xvfb on the first free display from :FIRST to
# :LAST, exports DISPLAY and sets xvfb to its process id once it answers.
start_xvfb() {
    local n display=
    for n in $(seq "$1" "$2"); do
        if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=:$n; break; fi
    done
    [ -n "$display" ] || { echo "no free X display from :$1 to :$2" >&2; return 1; }
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=$display
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
    echo "Xvfb did not answer on $display" >&2
    return 1
}
