# Counting checks in the shell tests: pass, fail MESSAGE, and finish, which
# prints the tally and fails the test when a check did.
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# expect_run CODE OUT ERR PROGRAM ARG...: PROGRAM exits with CODE; its
# stdout is empty (OUT = -) or not (OUT = +); its stderr is empty (ERR = -) or
# one line matching the extended pattern ERR. Both are kept in $work.
expect_run() {
    local code=$1 out=$2 err=$3
    shift 3
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    local what="${1##*/} ${*:2}"
    [ "$got" -eq "$code" ] || { fail "$what: exit code $got, expected $code; stderr: $(cat "$work/err")"; return; }
    if [ "$out" = - ]; then
        [ ! -s "$work/out" ] || { fail "$what: wrote to stdout"; return; }
    else
        [ -s "$work/out" ] || { fail "$what: wrote nothing to stdout"; return; }
    fi
    if [ "$err" = - ]; then
        [ ! -s "$work/err" ] || { fail "$what: wrote to stderr: $(cat "$work/err")"; return; }
    else
        [ "$(wc -l <"$work/err")" -eq 1 ] && grep -Eq -- "$err" "$work/err" ||
            { fail "$what: stderr '$(cat "$work/err")' does not match '$err'"; return; }
    fi
    pass
}

# free_display FIRST LAST: prints the first display from :FIRST to :LAST that
# no X server holds (no lock file, no socket).
free_display() {
    local n
    for n in $(seq "$1" "$2"); do
        if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then echo ":$n"; return 0; fi
    done
    echo "no free X display from :$1 to :$2" >&2
    return 1
}

# start_xvfb FIRST LAST: starts Xvfb on the first free display from :FIRST to
# :LAST, exports DISPLAY and sets xvfb to its process id once it answers.
start_xvfb() {
    local display
    display=$(free_display "$1" "$2") || return 1
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=$display
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
    echo "Xvfb did not answer on $display" >&2
    return 1
}
