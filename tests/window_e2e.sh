#!/usr/bin/env bash
# The real window on a virtual X display, used as a person would: keys and
# clicks with xdotool, the log copied out through the clipboard, and the
# window closed by its close box. Compares the log with the console's lines.
# Set CRYPTOLAB_SCREENSHOT=FILE.png to keep a picture of the window.
set -u
project1=$1 cryptolab=$2 close_window=$3
work=$(mktemp -d)
source "$(dirname "$0")/testlib.sh"

for tool in Xvfb xdotool xclip xdpyinfo; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

# Every failure to open the window, whichever platform plugin fails: exit
# code 1 and one line with the plugin's reason, never an unrelated warning
# (XDG_RUNTIME_DIR is unset, which makes Qt warn first).
startup_failure() {
    local what=$1 reason=$2
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$@" "$project1" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [ ! -s "$work/out" ] &&
        grep -q "^Project1: cannot open the window: $reason" "$work/err" && ! grep -q QStandardPaths "$work/err" && pass ||
        fail "start with $what: exit code $status, stderr '$(cat "$work/err")'"
}
startup_failure "no display" 'could not connect to display'
startup_failure "linuxfb without a framebuffer" 'Cannot create window: no screens available$' QT_QPA_PLATFORM=linuxfb
startup_failure "eglfs without a GPU" '.' QT_QPA_PLATFORM=eglfs
startup_failure "a plugin that does not exist" 'Could not find the Qt platform plugin "bogus"' QT_QPA_PLATFORM=bogus

xvfb= app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 91 160 || exit 1

"$project1" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
[ -n "$window" ] || { echo "FAIL: the window did not appear: $(cat "$work/app.log")"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.3

# Client-area points inside the controls.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
des=(56 444) rsa=(180 444) elgamal=(304 444) memo=(400 200)

# expect_log WHAT ARGS...: the log, selected and copied in the memo, holds
# what 'cryptolab ARGS...' prints. A slow machine gets a few more tries.
expect_log() {
    local what=$1 attempt
    shift
    "$cryptolab" "$@" >"$work/expected"
    for attempt in 1 2 3; do
        click "${memo[@]}"
        xdotool key --clearmodifiers ctrl+a ctrl+c
        sleep $((attempt - 1)).3
        xclip -selection clipboard -o >"$work/log" 2>/dev/null
        cmp -s "$work/log" "$work/expected" && { pass; return; }
    done
    fail "$what: the log differs from 'cryptolab $*': $(diff "$work/log" "$work/expected" | head -5)"
}

# A middle-click while nothing owns the primary selection (a fresh display)
# leaves the window running and the log empty: Qt alone would crash here.
xdotool mousemove --window "$window" "${memo[@]}" click 2
sleep 0.3
kill -0 "$app" 2>/dev/null && pass || { fail "a middle-click ended the program: $(cat "$work/app.log")"; exit 1; }

# Shift+Tab from the memo goes back to "DES", where the focus started: Enter
# runs it. Then the other two buttons.
xdotool key shift+Tab Return
sleep 0.3
click "${rsa[@]}"
click "${elgamal[@]}"
expect_log "Enter and two clicks after a middle-click" DES RSA elgamal

# With a text in the primary selection, a middle-click pastes it at the
# click; one undo takes it back.
printf 'pasted by the middle button' | xclip -selection primary
sleep 0.2
xdotool mousemove --window "$window" "${memo[@]}" click 2
sleep 0.3
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.3
xclip -selection clipboard -o 2>/dev/null | grep -q 'pasted by the middle button' && pass ||
    fail "a middle-click did not paste the selection"
xdotool key --clearmodifiers ctrl+z
sleep 0.2
expect_log "the paste taken back" DES RSA elgamal

# Space on a focused button, and a click, go on from the same generator.
xdotool key Tab space
sleep 0.3
click "${des[@]}"
expect_log "then Tab, Space and a click" DES RSA elgamal rsa des

if [ -n "${CRYPTOLAB_SCREENSHOT:-}" ] && command -v import >/dev/null; then
    xdotool mousemove --window "$window" 0 0
    import -window "$window" "$CRYPTOLAB_SCREENSHOT" && echo "screenshot: $CRYPTOLAB_SCREENSHOT"
fi

# The close box ends the program with exit code 0.
"$close_window" "$window"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app" 2>/dev/null; then
    fail "the window did not close"
else
    wait "$app"
    status=$?
    app=
    [ "$status" -eq 0 ] && pass || fail "exit code $status after closing: $(cat "$work/app.log")"
fi

finish
