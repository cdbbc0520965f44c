#!/usr/bin/env bash
# The real window on a virtual X display, used as a person would: keys and
# clicks with xdotool, the log copied out through the clipboard, and the
# window closed by its close box. Compares the log, and the files the window
# saves it to, with the console's lines.
# Set CRYPTOLAB_SCREENSHOT=FILE.png to keep a picture of the window.
set -u
project1=$1 cryptolab=$2 close_window=$3 desktop_entry=$4
work=$(mktemp -d)
source "$(dirname "$0")/testlib.sh"

for tool in Xvfb xdotool xclip xdpyinfo; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

# Every failure to open the window, whichever platform plugin fails: exit
# code 1 and one line with the plugin's reason, never an unrelated warning
# (XDG_RUNTIME_DIR is unset, which makes Qt warn first), and never a start
# that hangs without a window.
startup_failure() {
    local what=$1 reason=$2
    shift 2
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$@" "$project1" \
        >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [ ! -s "$work/out" ] &&
        grep -q "^Project1: cannot open the window: $reason" "$work/err" && ! grep -q QStandardPaths "$work/err" && pass ||
        fail "start with $what: exit code $status, stderr '$(cat "$work/err")'"
}
startup_failure "no display" 'could not connect to display'
startup_failure "linuxfb without a framebuffer" 'Cannot create window: no screens available\. ' QT_QPA_PLATFORM=linuxfb
startup_failure "eglfs without a GPU" '.' QT_QPA_PLATFORM=eglfs
startup_failure "vkkhrdisplay, which paints only Vulkan surfaces" \
    'vkkhrdisplay platform plugin only supports QWindow with surfaceType == VulkanSurface\. ' QT_QPA_PLATFORM=vkkhrdisplay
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

# open_window TITLE ARGS...: starts the window with ARGS, waits for it and
# checks its title (as window managers read it, in UTF-8); window is its id.
open_window() {
    local title=$1
    shift
    "$project1" "$@" >"$work/app.log" 2>&1 &
    app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --class '^Project1$' | head -1)
    [ -n "$window" ] || { echo "FAIL: the window did not appear: $(cat "$work/app.log")"; exit 1; }
    local shown
    shown=$(xprop -id "$window" _NET_WM_NAME)
    [ "$shown" = "_NET_WM_NAME(UTF8_STRING) = \"$title\"" ] && pass || fail "the title is not '$title': $shown"
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

# close_window: the close box ends the program with exit code 0.
close_window() {
    "$close_window" "$window"
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$app" 2>/dev/null; then
        fail "the window did not close"
    else
        wait "$app"
        local status=$?
        app=
        [ "$status" -eq 0 ] && pass || fail "exit code $status after closing: $(cat "$work/app.log")"
    fi
}

open_window Form1
# Client-area points inside the controls.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
des=(56 444) rsa=(180 444) elgamal=(304 444) memo=(400 200)

# expect_copied WHAT: the log, selected and copied in the memo, holds
# $work/expected. A slow machine gets a few more tries.
expect_copied() {
    local what=$1 attempt
    for attempt in 1 2 3; do
        click "${memo[@]}"
        xdotool key --clearmodifiers ctrl+a ctrl+c
        sleep $((attempt - 1)).3
        xclip -selection clipboard -o >"$work/log" 2>/dev/null
        cmp -s "$work/log" "$work/expected" && { pass; return; }
    done
    fail "$what: the log differs: $(diff "$work/log" "$work/expected" | head -5)"
}

# expect_log WHAT ARGS...: the log holds what 'cryptolab ARGS...' prints.
expect_log() {
    local what=$1
    shift
    "$cryptolab" "$@" >"$work/expected"
    expect_copied "$what (cryptolab $*)"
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

# «Вариант…», the second entry of the log's context menu: a word is
# refused and the dialog stays; 97 is taken, the title names it and the next
# click works it, after the log as it was.
xdotool mousemove --window "$window" "${memo[@]}" click 3
sleep 0.4
xdotool key Down Down Return
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Вариант$' | head -1)
if [ -n "$dialog" ]; then
    pass
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 abc
    xdotool key Return
    sleep 0.4
    xdotool search --onlyvisible --name '^Вариант$' >/dev/null && pass || fail "the dialog closed on 'abc'"
    if [ -n "${CRYPTOLAB_SCREENSHOT:-}" ] && command -v import >/dev/null; then
        import -window root "${CRYPTOLAB_SCREENSHOT%.png}-variant.png"
    fi
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 97
    xdotool key Return
    sleep 0.4
    xdotool search --onlyvisible --name '^Вариант$' >/dev/null && fail "the dialog stayed open on 97" || pass
    [ "$(xprop -id "$window" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Form1 — вариант 97"' ] && pass ||
        fail "the title after choosing 97: $(xprop -id "$window" _NET_WM_NAME)"
    click "${des[@]}"
    { "$cryptolab" DES RSA elgamal rsa des && "$cryptolab" --variant 97 des; } >"$work/expected"
    expect_copied "a DES click after choosing 97"
else
    fail "«Вариант…» in the context menu opened no dialog named 'Вариант'"
fi

if [ -n "${CRYPTOLAB_SCREENSHOT:-}" ] && command -v import >/dev/null; then
    xdotool mousemove --window "$window" 0 0
    import -window "$window" "$CRYPTOLAB_SCREENSHOT" && echo "screenshot: $CRYPTOLAB_SCREENSHOT"
fi

close_window

# The window for another variant, with Qt's options, under a Russian locale:
# the title names the variant, the window's class is the one its desktop
# entry names, and Ctrl+S saves the log through Qt's own dialog, in Russian.
# The Russian locale is made here, for this test alone.
mkdir -p "$work/home/Documents" "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" >/dev/null 2>&1 || fail "localedef cannot make ru_RU.UTF-8"
export LOCPATH=$work/locale LANG=ru_RU.UTF-8 LANGUAGE= LC_ALL=
HOME=$work/home open_window 'Form1 — вариант 97' --variant 97 -style Fusion
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
entry_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$class" ] && [ "$class" = "$entry_class" ] && pass ||
    fail "the window's class '$class' is not the desktop entry's '$entry_class'"
click "${des[@]}"
click "${rsa[@]}"
# The focus is on "RSA" now: Ctrl+Z takes that click back, and Tab then
# Ctrl+Shift+Z, from the button after the log, brings it back.
xdotool key --clearmodifiers ctrl+z
sleep 0.3
expect_log "Ctrl+Z with the focus on a button" --variant 97 des
xdotool key Tab ctrl+shift+z
sleep 0.3
expect_log "variant 97" --variant 97 des rsa
# Ctrl+Y redoes as well, in the log and on a button, as on Windows.
xdotool key --clearmodifiers ctrl+z
sleep 0.3
xdotool key --clearmodifiers ctrl+y
sleep 0.3
expect_log "Ctrl+Y on a button" --variant 97 des rsa
xdotool key --clearmodifiers shift+Tab shift+Tab ctrl+z
sleep 0.3
xdotool key --clearmodifiers ctrl+y
sleep 0.3
expect_log "Ctrl+Y in the log" --variant 97 des rsa

# save COMMAND...: Ctrl+S, then COMMAND in the dialog, which must close.
save() {
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+s
    local dialog
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Сохранить протокол$' | head -1)
    [ -n "$dialog" ] || { fail "Ctrl+S opened no dialog named 'Сохранить протокол'"; return 1; }
    sleep 0.3
    "$@"
    for _ in $(seq 100); do xdotool search --onlyvisible --name '^Сохранить протокол$' >/dev/null || return 0; sleep 0.05; done
    fail "the save dialog did not close"
    return 1
}
# expect_file FILE ARGS...: FILE holds what 'cryptolab ARGS...' prints.
expect_file() {
    local file=$1
    shift
    for _ in $(seq 50); do [ -s "$file" ] && break; sleep 0.05; done
    "$cryptolab" "$@" | cmp -s - "$file" && pass ||
        fail "$file differs from 'cryptolab $*': $(cmp - "$file" < <("$cryptolab" "$@") 2>&1)"
}
# The dialog starts in the documents folder with the variant's file: Enter
# saves it there, UTF-8 with LF.
save xdotool key Return && expect_file "$work/home/Documents/protocol-97.txt" --variant 97 des rsa
# A name typed in, and the second filter: Windows-1251 with CR LF, the
# suffix added.
type_name_for_word() {
    xdotool key Tab Down shift+Tab ctrl+a
    sleep 0.2
    xdotool type --delay 5 "$work/typed"
    sleep 0.2
    xdotool key Return
}
save type_name_for_word && expect_file "$work/typed.txt" --variant 97 --encoding cp1251 --crlf des rsa

# «Пояснения», the third entry of the log's context menu, off at the start:
# checked, the next click appends its explained protocol, its draws going on.
xdotool mousemove --window "$window" "${memo[@]}" click 3
sleep 0.4
if [ -n "${CRYPTOLAB_SCREENSHOT:-}" ] && command -v import >/dev/null; then
    import -window root "${CRYPTOLAB_SCREENSHOT%.png}-menu.png"
fi
xdotool key Down Down Down Return
sleep 0.3
click "${elgamal[@]}"
{ "$cryptolab" --variant 97 des rsa && "$cryptolab" --variant 97 --explain rsa elgamal | sed -n '/^P = 601$/,$p'; } \
    >"$work/expected"
expect_copied "an ElGamal click with «Пояснения» checked"
close_window

finish
