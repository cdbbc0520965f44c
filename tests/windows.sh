#!/usr/bin/env bash
# The console cross-built for 64-bit Windows with MinGW-w64 and run under
# wine: for every case of the table, the same bytes on stdout and the same
# exit status as the Linux build.
set -u
source_dir=$1 cryptolab=$2
documents=$source_dir/tests/documents
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"

wine=/usr/lib/wine/wine64
for tool in x86_64-w64-mingw32-g++-posix "$wine"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (g++-mingw-w64-x86-64-posix, wine64)"; exit 1; }
done
if ! { cmake -S "$source_dir" -B "$work/build" -G Ninja --toolchain "$source_dir/cmake/mingw-w64-x86_64.cmake" \
           -DCMAKE_BUILD_TYPE=Release && cmake --build "$work/build"; } >"$work/build.log" 2>&1; then
    echo "FAIL: the cross-build: $(tail -20 "$work/build.log")"
    exit 1
fi
exe=$work/build/cryptolab.exe
export WINEDEBUG=-all WINEPREFIX=$work/wine WINE=$wine EXE=$exe WINDOWS_EXE="Z:${exe//\//\\}"
"$wine" "$exe" --version >/dev/null 2>&1 # makes the prefix once

# What the Linux help says of what cryptolab.exe cannot do, taken out: the
# sentence on documents and the option --xlsx (no workbook library), and
# --moodle's zip, which it does not read (its own help names the folder).
without_documents() {
    python3 -c '
import re, sys
text = sys.stdin.read()
text = re.sub(r";\n *(a report may also be a document|отчёт может быть и документом): [^\n]*", "", text)
text = text.replace(" [--xlsx=FILE]", "").replace(" [--xlsx=ФАЙЛ]", "").replace(", --xlsx,", ",")
text = re.sub(r"  --xlsx=\S+ .*\n(?: {22}.*\n)*", "", text)
text = re.sub(r"(  --moodle=\S+ +).*\n(?: {22}.*\n)*", r"\1(Moodle)\n", text)
sys.stdout.write(text)'
}
# The same for cryptolab.exe's help: its --moodle text as the placeholder.
moodle_placeholder() {
    python3 -c '
import re, sys
sys.stdout.write(re.sub(r"(  --moodle=\S+ +).*\n(?: {22}.*\n)*", r"\1(Moodle)\n", sys.stdin.read()))'
}

# same ARGS...: cryptolab.exe under wine prints what cryptolab prints, with
# the same exit status.
same() {
    "$cryptolab" "$@" 2>/dev/null | without_documents >"$work/linux"
    local linux=${PIPESTATUS[0]}
    "$wine" "$exe" "$@" 2>/dev/null | moodle_placeholder >"$work/windows"
    local windows=${PIPESTATUS[0]}
    [ "$linux" -eq "$windows" ] && cmp -s "$work/linux" "$work/windows" && pass ||
        fail "cryptolab $*: exit $linux against $windows on Windows; $(cmp "$work/linux" "$work/windows" 2>&1 | head -1)"
}

same DES
same rsa elgamal rsa
same Эль-Гаммаля des RSA
same --encoding cp1251 Эль-Гаммаля
same --encoding=CP1251 --crlf des rsa
same --crlf elgamal
same --variant 97 des rsa
same --variants=-42--40 rsa
same --variant 9242 --variant=-42 des rsa
same --help
same --version
same -- des
same
same aes
same --fast des
same --encoding koi8-r des
same --variant 9243 des
same --variants 9-1 rsa
same --variant --help des
same $'\e[31mRED'
# The teacher's commands, on reports named in Cyrillic.
"$cryptolab" des rsa elgamal >"$work/отчёт.txt"
"$cryptolab" --encoding cp1251 --crlf rsa rsa | sed 's/^Kc=/Kc=1/' >"$work/wrong.txt"
same --check "$work/отчёт.txt"
same --check "$work/wrong.txt" "$work/отчёт.txt"
same --check "$work/missing.txt"
same --table --variants 20-60
same --table --csv --variant 50
# Patterns, which cmd and PowerShell pass on as typed, are expanded as
# Windows console programs expand them; one that matches nothing is named.
mkdir "$work/reports"
cp "$work/отчёт.txt" "$work/wrong.txt" "$work/reports/"
(cd "$work" && "$cryptolab" --check reports/*.txt) >"$work/linux" 2>&1
linux=$?
(cd "$work" && "$wine" "$exe" --check 'reports\*.txt') >"$work/windows" 2>&1
windows=$?
[ "$linux" -eq "$windows" ] && [ "$linux" -eq 1 ] && tr '\\' / <"$work/windows" | cmp -s - "$work/linux" && pass ||
    fail "--check 'reports\*.txt': exit $windows against $linux; $(diff <(tr '\\' / <"$work/windows") "$work/linux" | head -3)"
(cd "$work" && "$wine" "$exe" --check 'reports\*.txt' 'missing\*.doc' 'reports\?.txt') >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && [ "$(tr -d '\r' <"$work/err")" = $'cryptolab: missing\\*.doc: no file matches this pattern\ncryptolab: reports\\?.txt: no file matches this pattern' ] &&
    pass || fail "patterns that match nothing: $(cat "$work/err")"

# Without arguments, from a script or cmd, it says what is missing and exits
# at once; with a console of its own (as from Explorer; here: started from a
# terminal, which no Windows shell shares) it shows its help and waits for
# Enter before the console closes.
# enter: Enter, pressed again every two seconds, so that one pressed before
# a slow start of wine has set up its console is not the only one; the
# pipe's closing ends it once the program has.
enter() {
    sleep 2
    while printf '\r' 2>/dev/null; do sleep 2; done
}
ansi=$'s/\e\[[0-9]*C/ /g; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g; s/  */ /g'
enter | timeout 60 script -qec '"$WINE" "$EXE"' /dev/null >"$work/pty" 2>&1
status=$?
sed "$ansi" "$work/pty" >"$work/shown"
[ "$status" -eq 0 ] && grep -q 'cryptolab --variant 105 des rsa elgamal' "$work/shown" &&
    grep -q 'cryptolab.html' "$work/shown" && grep -qx 'Press Enter to close this window.' "$work/shown" &&
    [ "$(grep -c . "$work/shown")" -le 20 ] && pass ||
    fail "started with a console of its own: exit $status, ends with '$(tail -3 "$work/shown")'"
enter | timeout 60 script -qec '"$WINE" cmd /c "$WINDOWS_EXE"' /dev/null >"$work/pty" 2>&1
sed "$ansi" "$work/pty" >"$work/shown"
grep -q 'no command given' "$work/shown" && ! grep -q 'Press Enter' "$work/shown" && pass ||
    fail "started from cmd without arguments: $(cat "$work/shown")"
# The console shows the message's Cyrillic as it is: its code page is made
# UTF-8 before the first message.
tr -d '\n' <"$work/shown" | grep -q 'Эль-Гаммаля (elgamal)' && pass ||
    fail "the usage error on a console is not UTF-8: $(cat "$work/shown")"
enter | timeout 60 script -qec '"$WINE" "$EXE" des' /dev/null >"$work/pty" 2>&1
! grep -q 'Press Enter' "$work/pty" && pass || fail "with a command it waited for Enter"
# (Wine's start-up alone can take seconds on a machine running the other
# tests; a wait for Enter would run into the timeout.)
start=$SECONDS
timeout 60 "$wine" "$exe" </dev/null >/dev/null 2>&1
[ $? -eq 2 ] && [ $((SECONDS - start)) -lt 30 ] && pass || fail "from a script without arguments it did not exit at once"

# Under a Russian user language cryptolab.exe speaks Russian from the same
# catalogue, as the Linux console does under a Russian locale: the help, a
# finding, verdicts of each plural form, a trouble.
mkdir "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" >/dev/null 2>&1
same_russian() {
    (cd "$work" && LOCPATH=$work/locale LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE= "$cryptolab" "$@") 2>"$work/linux.err" |
        without_documents >"$work/linux"
    local linux=${PIPESTATUS[0]}
    (cd "$work" && LOCPATH=$work/locale LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE= "$wine" "$exe" "$@") 2>"$work/windows.err" |
        moodle_placeholder >"$work/windows"
    local windows=${PIPESTATUS[0]}
    tr -d '\r' <"$work/windows.err" >"$work/windows.err.lf"
    (cd "$work" && LOCPATH=$work/locale LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE= "$cryptolab" "$@") 2>&1 >/dev/null |
        without_documents >"$work/linux.err"
    [ "$linux" -eq "$windows" ] && cmp -s "$work/linux" "$work/windows" && cmp -s "$work/linux.err" "$work/windows.err.lf" &&
        LC_ALL=C grep -q $'[\xd0\xd1]' "$work/linux" "$work/linux.err" && pass ||
        fail "in Russian, cryptolab $*: exit $linux against $windows; $(diff "$work/linux" "$work/windows" | head -3)$(diff "$work/linux.err" "$work/windows.err.lf" | head -3)"
}
"$cryptolab" des rsa >"$work/base.txt"
sed 's/^M2=237$/M2=238/' "$work/base.txt" >"$work/one.txt"
sed 's/^M2=237$/M2=238/; s/^M3=50$/M3=51/' "$work/base.txt" >"$work/two.txt"
sed 's/^M2=237$/M2=238/; s/^M3=50$/M3=51/; s/^M4=129$/M4=130/; s/^Kc=117617$/Kc=117618/; s/^M2=M div 10000 = 10$/M2=M div 10000 = 11/' \
    "$work/base.txt" >"$work/five.txt"
same_russian --help
same_russian --check --variant 104 one.txt two.txt five.txt
: >"$work/empty.txt"
same_russian --check empty.txt
# cryptolab.exe reads no documents (their libraries are Linux builds): a
# binary file is no text, and a document names where it can be checked.
printf 'M1=104\0\0' >"$work/binary.txt"
(cd "$work" && LOCPATH=$work/locale LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE= "$wine" "$exe" --check binary.txt "$documents/report-right.docx") >/dev/null 2>"$work/documents.err"
tr -d '\r' <"$work/documents.err" >"$work/documents.err.lf"
grep -qx 'cryptolab: binary.txt: это не текстовый файл' "$work/documents.err.lf" &&
    grep -q 'report-right.docx: .*cryptolab.html' "$work/documents.err.lf" && pass ||
    fail "documents under Windows: $(cat "$work/documents.err.lf")"
same_russian --fast
same_russian --table --variants 48-52
# Moodle's submissions as the folder they were unpacked to (cryptolab.exe
# reads no zip, and says so): the same filled-in worksheet as on Linux.
mkdir -p "$work/moodle/Иван Иванов_1_assignsubmission_file" "$work/moodle/Пётр Петров_2_assignsubmission_file"
"$cryptolab" --variant 105 des rsa elgamal | sed '1i Вариант 105' >"$work/moodle/Иван Иванов_1_assignsubmission_file/ЛР2.txt"
"$cryptolab" --variant 106 des rsa elgamal | sed -e '1i Вариант 106' -e 's/^M2=239$/M2=293/' \
    >"$work/moodle/Пётр Петров_2_assignsubmission_file/ЛР2.txt"
printf '\xEF\xBB\xBFIdentifier,"Full name",Grade,"Maximum grade","Feedback comments"\n"Participant 1","Иван Иванов",,10.00,\n"Participant 2","Пётр Петров",,10.00,\n"Participant 3","Анна Смирнова",,10.00,\n' \
    >"$work/worksheet.csv"
(cd "$work" && "$cryptolab" --check --moodle worksheet.csv --output linux.csv moodle) >/dev/null 2>&1
(cd "$work" && "$wine" "$exe" --check --moodle worksheet.csv --output windows.csv moodle) >/dev/null 2>&1
cmp -s "$work/linux.csv" "$work/windows.csv" && grep -q '"Participant 2","Пётр Петров",6.67,' "$work/windows.csv" && pass ||
    fail "--moodle with a folder under Windows: $(diff "$work/linux.csv" "$work/windows.csv" | head -3)"
(cd "$work/moodle" && zip -qr ../moodle.zip .)
(cd "$work" && "$wine" "$exe" --check --moodle worksheet.csv --output never.csv moodle.zip) >/dev/null 2>"$work/zip.err"
[ $? -eq 2 ] && grep -q 'moodle.zip: is a zip archive, which this build of the program does not read: unpack it' "$work/zip.err" &&
    [ ! -e "$work/never.csv" ] && pass || fail "--moodle with a zip under Windows: $(cat "$work/zip.err")"

# In a console, under a Russian user language, the protocols, the help and a
# listing read as on Linux once the terminal's escape codes are taken out
# (the console gets characters, never a character's bytes one at a time),
# and the console's code page is the one it had before: a five-line program
# built here prints it.
printf '#include <windows.h>\n#include <cstdio>\nint main() { std::printf("code page %%u\\n", GetConsoleOutputCP()); }\n' \
    >"$work/codepage.cpp"
x86_64-w64-mingw32-g++-posix -static -o "$work/codepage.exe" "$work/codepage.cpp"
export CODEPAGE="Z:${work//\//\\}\\codepage.exe" RU="LOCPATH=$work/locale LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE="
shown_blanks=$'s/\e\[[0-9]*C/ /g; s/\e\[[0-9;?]*[A-Za-z]//g; s/\e\][^\a]*\a//g; s/\r//g; s/  */ /g; s/ $//'
# Blanks squeezed, --moodle's text as a placeholder, no empty lines.
squeezed() {
    sed "$shown_blanks" | python3 -c '
import re, sys
sys.stdout.write(re.sub(r"(?m)^( --moodle=\S+ ).*\n(?: [^-].*\n)*", r"\1(Moodle)\n", sys.stdin.read()))' | grep -v '^$'
}
in_console() {
    (cd "$work" && timeout 60 script -qec "stty cols 200 rows 50; env $RU \"\$WINE\" \"\$EXE\" $*" /dev/null) 2>&1 |
        squeezed >"$work/console"
    (cd "$work" && env $RU "$cryptolab" "$@" 2>&1) | without_documents | squeezed >"$work/linux"
    cmp -s "$work/console" "$work/linux" && pass ||
        fail "in a console, cryptolab $*: $(diff "$work/console" "$work/linux" | head -4)"
}
in_console --variant 105 des rsa elgamal
in_console --help
in_console --check --variant 104 one.txt two.txt
timeout 60 script -qec 'env '"$RU"' "$WINE" cmd /c "chcp 866 >nul & $CODEPAGE & $WINDOWS_EXE rsa >nul & $CODEPAGE & $WINDOWS_EXE --fast 2>nul & $CODEPAGE"' \
    /dev/null 2>&1 | sed "$ansi" | grep -o 'code page [0-9]*' >"$work/codepages"
[ "$(tr '\n' ' ' <"$work/codepages")" = "code page 866 code page 866 code page 866 " ] && pass ||
    fail "the console's code page after cryptolab.exe: $(tr '\n' ' ' <"$work/codepages")"
# Double-clicked under a Russian user language: the short screen in Russian.
enter | timeout 60 script -qec 'env '"$RU"' "$WINE" "$EXE"' /dev/null 2>&1 | sed "$ansi" >"$work/shown"
grep -q 'Программа работает из командной строки' "$work/shown" && grep -qx 'Нажмите Enter, чтобы закрыть это окно.' "$work/shown" &&
    pass || fail "the double-click screen in Russian: $(cat "$work/shown")"

# Binary mode: without --crlf no CR is added to the line ends.
"$wine" "$exe" des >"$work/lf" 2>/dev/null
! grep -q $'\r' "$work/lf" && [ "$(wc -l <"$work/lf")" -eq 109 ] && pass || fail "LF line ends on Windows"

echo "$("$wine" --version)"
finish
