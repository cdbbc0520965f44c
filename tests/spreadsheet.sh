#!/usr/bin/env bash
# The key table's CSV opened as a teacher opens it, in LibreOffice Calc
# (converted headless to xlsx), and every cell read back: each must stay as
# written, the DES words text, the numbers numbers.
set -u
cryptolab=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"
for tool in soffice python3; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

# cells_differ CSV [WORKBOOK]: opens CSV (or WORKBOOK, an .xlsx) in Calc,
# saves it as xlsx and prints the number of cells that read back otherwise
# than CSV has them, with the first few of them.
cells_differ() {
    local csv=$1 source=${2:-$1}
    local saved=$work/calc/$(basename "${source%.*}").xlsx
    local infilter=(--infilter=CSV:44,34,76,1)
    [ "$source" = "$csv" ] || infilter=()
    HOME=$work soffice --headless "${infilter[@]}" --convert-to xlsx --outdir "$work/calc" "$source" \
        >"$work/soffice.log" 2>&1 || { echo "soffice failed: $(cat "$work/soffice.log")"; return; }
    python3 - "$csv" "$saved" <<'PYTHON'
import csv, re, sys, zipfile
import xml.etree.ElementTree as ET

main = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
book = zipfile.ZipFile(sys.argv[2])
shared = [''.join(t.text or '' for t in item.iter(main + 't'))
          for item in ET.fromstring(book.read('xl/sharedStrings.xml')).iter(main + 'si')]
cells = {}
for cell in ET.fromstring(book.read('xl/worksheets/sheet1.xml')).iter(main + 'c'):
    letters, row = re.match(r'([A-Z]+)(\d+)$', cell.get('r')).groups()
    column = 0
    for letter in letters:
        column = column * 26 + ord(letter) - ord('A') + 1
    value = cell.find(main + 'v')
    text = '' if value is None else value.text
    cells[(int(row), column)] = shared[int(text)] if cell.get('t') == 's' else text
differ = []
with open(sys.argv[1], newline='', encoding='utf-8-sig') as records:
    for row, record in enumerate(csv.reader(records), 1):
        for column, field in enumerate(record, 1):
            if cells.get((row, column), '') != field:
                differ.append(f'row {row} column {column}: {field!r} read as {cells.get((row, column))!r}')
print(len(differ), '; '.join(differ[:3]))
PYTHON
}

"$cryptolab" --table --csv --variants -42-9242 >"$work/keys.csv"
result=$(cells_differ "$work/keys.csv")
[ "${result%% *}" = 0 ] && pass || fail "cells changed by the spreadsheet: $result"
# The test sees the damage it guards against: words without 0x.
sed 's/0x//g' "$work/keys.csv" >"$work/bare.csv"
result=$(cells_differ "$work/bare.csv")
[ "${result%% *}" != 0 ] && pass || fail "words without 0x read back unchanged: $result"

# A grade sheet whose reports are named as formulas: each name stays text,
# none is run. The test sees the damage without the guard.
mkdir "$work/formulas"
for name in '=1+2' '@SUM(1+1)' '+3-1' '-2+3'; do
    "$cryptolab" des >"$work/formulas/$name.txt"
done
(cd "$work/formulas" && "$cryptolab" --check --csv -- *.txt) >"$work/grades.csv"
result=$(cells_differ "$work/grades.csv")
[ "${result%% *}" = 0 ] && pass || fail "the grade sheet's cells changed by the spreadsheet: $result"
grep -qF "\"'=1+2.txt\"" "$work/grades.csv" && pass || fail "the name =1+2.txt is not guarded: $(cat "$work/grades.csv")"
sed "s/\"'/\"/g" "$work/grades.csv" >"$work/unguarded.csv"
result=$(cells_differ "$work/unguarded.csv")
[ "${result%% *}" != 0 ] && pass || fail "unguarded formula names read back unchanged: $result"

# A grade sheet with Cyrillic names, in the roster's order, the student who
# handed nothing in among them: every cell reads back as written. (Calc's
# headless conversion takes no notice of a byte-order mark, UTF-8's or
# UTF-16's, so it is told UTF-8 here; the mark is for Excel, which opens a
# CSV by double-click in the system's code page otherwise.)
mkdir "$work/group"
"$cryptolab" --variant 97 des >"$work/group/ivanov.txt"
"$cryptolab" --variant 98 des | sed 's/^M2=231$/M2=232/' >"$work/group/petrova.txt"
printf 'ФИО;Вариант;Файл\nИванов Иван Иванович;97;ivanov.txt\nПетрова Анна Сергеевна;98;petrova.txt\nКозлов Пётр;99;\n' \
    >"$work/group/roster.csv"
(cd "$work/group" && "$cryptolab" --check --csv --roster roster.csv petrova.txt ivanov.txt) >"$work/group.csv"
result=$(cells_differ "$work/group.csv")
[ "${result%% *}" = 0 ] && pass || fail "the grade sheet in Calc: $result"
head -c 3 "$work/group.csv" | cmp -s - <(printf '\xEF\xBB\xBF') && pass || fail "the grade sheet has no byte-order mark"
# The same sheet as a workbook (--xlsx), opened by Calc as it opens any:
# every cell the CSV's, the grades numbers.
(cd "$work/group" && "$cryptolab" --check --roster roster.csv --max 5 --xlsx "$work/group.xlsx" petrova.txt ivanov.txt) \
    >/dev/null
(cd "$work/group" && "$cryptolab" --check --csv --roster roster.csv --max 5 petrova.txt ivanov.txt) >"$work/group5.csv"
grep -q '^ivanov.txt,Иванов Иван Иванович,97,97 mod 256,DES,0,0,1,1.67,right,' "$work/group5.csv" && pass ||
    fail "the grade out of 5: $(cat "$work/group5.csv")"
result=$(cells_differ "$work/group5.csv" "$work/group.xlsx")
[ "${result%% *}" = 0 ] && pass || fail "the workbook in Calc: $result"
python3 - "$work/calc/group.xlsx" <<'PYTHON' && pass || fail "the workbook's grades are not numbers"
import sys, zipfile
import xml.etree.ElementTree as ET
main = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
cells = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml')).iter(main + 'c')
grades = [cell for cell in cells if cell.get('r')[0] == 'I' and cell.get('r') != 'I1']
sys.exit(0 if grades and all(cell.get('t') in (None, 'n') for cell in grades) else 1)
PYTHON
[ "$(tail -n +2 "$work/group.csv" | cut -d, -f2 | tr -d '\r')" = $'Иванов Иван Иванович\nПетрова Анна Сергеевна\nКозлов Пётр' ] &&
    pass || fail "the grade sheet is not in the roster's order: $(cat "$work/group.csv")"

finish
