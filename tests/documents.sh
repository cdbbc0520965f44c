#!/usr/bin/env bash
# Reports as they arrive: the log and a report typed around it, saved by
# LibreOffice as .docx, .odt and PDF (tests/documents/make.sh), each right,
# with one wrong digit and without a protocol; then documents that cannot be
# read, each one trouble while the rest of the batch is still checked.
set -u
cryptolab=$(realpath "$1")
documents=$(cd "$(dirname "$0")/documents" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/testlib.sh"

# verdict FILE LINE...: checking FILE (variant 105, all three protocols
# required) prints the LINEs, notes left out, and nothing on stderr.
verdict() {
    local file=$1
    shift
    (cd "$documents" && "$cryptolab" --check --require des,rsa,elgamal "$file") >"$work/out" 2>"$work/err"
    local got
    got=$(grep -v ': note: ' "$work/out")
    [ "$got" = "$(printf '%s\n' "$@")" ] && [ ! -s "$work/err" ] && pass ||
        fail "$file: got '$got' (stderr '$(cat "$work/err")'), expected '$*'"
}

for format in txt docx odt pdf; do
    verdict "log-right.$format" "log-right.$format: variant 105, DES RSA Эль-Гаммаля: right"
done
for format in docx odt pdf; do
    verdict "report-right.$format" "report-right.$format: variant 105, DES RSA Эль-Гаммаля: right"
    # Four lines of the student's stand before the log's fourth, M2=238.
    verdict "report-digit.$format" "report-digit.$format:8: wrong line: expected 'M2=238', found 'M2=239'" \
        "report-digit.$format: variant 105, DES RSA Эль-Гаммаля: 1 problem"
    verdict "report-no-elgamal.$format" "report-no-elgamal.$format: no Эль-Гаммаля protocol, which is required" \
        "report-no-elgamal.$format: variant 105, DES RSA: 1 problem"
done
# A document's layout is no note: a PDF's rows broken at the page's width,
# its blanks, its empty lines and its page numbers; the title, the name and
# the notes typed around the log are the student's own lines, which are.
(cd "$documents" && "$cryptolab" --check log-right.pdf report-right.pdf) >"$work/out"
grep -q ': note: ' "$work/out" && fail "notes on a right PDF: $(grep ': note: ' "$work/out" | head -3)" || pass

# A text report that quotes a PDF's header in its first kilobyte is text.
{ echo 'Файл отчёта начинается с %PDF-1.4, а этот — текст.'; cat "$documents/log-right.txt"; } >"$work/quoted.txt"
(cd "$work" && "$cryptolab" --check quoted.txt) | grep -q '^quoted.txt: variant 105, DES RSA Эль-Гаммаля: right' && pass ||
    fail "a text report quoting %PDF-: $(cd "$work" && "$cryptolab" --check quoted.txt 2>&1 | tail -2)"

# Troubles: each one line on stderr, exit 2, the right report beside them
# still checked.
trouble() { # FILE PATTERN
    (cd "$work" && "$cryptolab" --check "$1" "$documents/log-right.docx") >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -Eq "^cryptolab: $1: $2\$" "$work/err" &&
        grep -q 'log-right.docx: variant 105, DES RSA Эль-Гаммаля: right$' "$work/out" && pass ||
        fail "$1: exit $status, stderr '$(cat "$work/err")', expected '$2'"
}
head -c 3000 "$documents/report-right.docx" >"$work/cut.docx"
trouble cut.docx 'is a damaged document: its zip archive cannot be read'
cp "$documents/password.pdf" "$documents/scan.pdf" "$work/"
trouble password.pdf 'is a PDF protected with a password: save it without one'
trouble scan.pdf 'is a PDF without text, only pictures of pages \(a scan\?\): the report must be text'
head -c 2000 "$documents/report-right.pdf" >"$work/cut.pdf"
trouble cut.pdf 'is a damaged PDF file: it cannot be read'
printf '\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1%.0s' {1..64} >"$work/protected.docx"
trouble protected.docx 'is a Word 97-2003 document \(.doc\) or a document protected with a password: save it as .docx or .odt without a password'
python3 - "$documents/report-right.docx" "$work" <<'PY'
import sys, zipfile
source, work = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(source) as right:
    parts = {name: right.read(name) for name in right.namelist()}
# An entry that unpacking would put outside its folder.
with zipfile.ZipFile(work + '/outside.docx', 'w') as z:
    for name, data in parts.items():
        z.writestr(name, data)
    z.writestr('../x', b'')
zipfile.ZipFile(source).extractall(work + '/unpacked')
# A zip bomb: a document part that inflates to more than 1 GiB.
with zipfile.ZipFile(work + '/bomb.docx', 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr('_rels/.rels', parts['_rels/.rels'])
    with z.open('word/document.xml', 'w', force_zip64=True) as part:
        part.write(b'<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>')
        chunk = b'<w:p/>' * (1 << 20)
        for _ in range((1 << 30) // len(chunk) + 1):
            part.write(chunk)
        part.write(b'</w:body></w:document>')
# A part whose XML breaks off.
with zipfile.ZipFile(work + '/broken.docx', 'w') as z:
    for name, data in parts.items():
        z.writestr(name, data[: len(data) // 2] if name == 'word/document.xml' else data)
# A zip that is no document.
with zipfile.ZipFile(work + '/photos.zip', 'w') as z:
    z.writestr('photo.txt', 'M1=105')
# A 100 MB comment in a document part: read once, not once a piece.
doc = parts['word/document.xml']
body = doc.index(b'<w:body>') + len(b'<w:body>')
with zipfile.ZipFile(work + '/comment.docx', 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, doc[:body] + b'<!--' + b'x' * (100 << 20) + b'-->' + doc[body:] if name == 'word/document.xml' else data)
# A PDF of 1 MB whose page inflates to 1 GiB of drawing operators, which
# take its reader minutes.
import zlib
stream = zlib.compress(b'q Q\n' * (256 << 20), 9)
objects = [b'<< /Type /Catalog /Pages 2 0 R >>', b'<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
           b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>',
           b'<< /Length %d /Filter /FlateDecode >>\nstream\n' % len(stream) + stream + b'\nendstream']
pdf, offsets = b'%PDF-1.4\n', []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += b'%d 0 obj\n' % number + body + b'\nendobj\n'
xref = len(pdf)
pdf += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1) + b''.join(b'%010d 00000 n \n' % o for o in offsets)
pdf += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
open(work + '/slow.pdf', 'wb').write(pdf)
# Entries compressed with LZMA, which no word processor writes.
with zipfile.ZipFile(work + '/lzma.docx', 'w', zipfile.ZIP_LZMA) as z:
    for name, data in parts.items():
        z.writestr(name, data)
# A few KB of ODF's spaces that expand to more text than any report.
odf = 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'
with zipfile.ZipFile(work + '/spaces.odt', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.text')
    z.writestr('content.xml', f'<office:document-content xmlns:office="{odf}" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text><text:p>'
               + '<text:s text:c="10000"/>' * 7000 + '</text:p></office:text></office:body></office:document-content>')
PY
# Word's own protection is the format of .doc (above); a zip's, as zip -e makes it:
(cd "$work/unpacked" && zip -q -r -P secret ../encrypted.docx .)
trouble outside.docx "holds a file named outside the document, '../x': not read, as such a file is made to do harm"
trouble encrypted.docx 'is protected with a password: save it without one'
trouble bomb.docx 'expands to more than 1 GiB, past the largest report checked'
trouble broken.docx 'is a damaged document: its part word/document.xml is not well-formed XML \(line [0-9]+\)'
trouble lzma.docx 'is a document compressed with LZMA, as no word processor saves one: save it again from Word or LibreOffice'
trouble slow.pdf 'takes longer than 5 s to read: such a document is not checked'
trouble spaces.odt 'holds more than 64 MiB of text, far past any report: not checked'
trouble photos.zip 'is a zip archive, not a document of those read \(.docx, .odt, PDF\)'
# Documents are read side by side: a batch of right, wrong and hostile ones
# is listed in the order given, each as it is alone (but for the notes on
# copies among them).
batch=(report-digit.pdf slow.pdf log-right.pdf spaces.odt report-no-elgamal.odt cut.docx report-right.pdf scan.pdf
    log-right.docx password.pdf report-digit.docx)
cp "$documents"/report-*.* "$documents"/log-right.* "$work/"
(cd "$work" && for file in "${batch[@]}"; do "$cryptolab" --check "$file" 2>&1; done) | grep -v ': note: ' |
    sed -E 's/, [0-9]+ notes?$//' >"$work/alone"
(cd "$work" && "$cryptolab" --check "${batch[@]}" 2>&1) | grep -v ': note: ' | sed -E '$d; s/, [0-9]+ notes?$//' \
    >"$work/together"
diff "$work/alone" "$work/together" >/dev/null && pass ||
    fail "a batch of documents listed otherwise than each alone: $(diff "$work/alone" "$work/together" | head -5)"

# A document with a comment of 100 MB is read as any other.
(cd "$work" && "$cryptolab" --check comment.docx) | grep -q '^comment.docx: variant 105, DES RSA Эль-Гаммаля: right' &&
    pass || fail "a document with a long comment: $(cd "$work" && "$cryptolab" --check comment.docx 2>&1 | tail -2)"

# A log printed by Chromium, with its running header (date, title) and
# footer (address, "1/3") on every page, and without them: both right.
if command -v chromium >/dev/null; then
    { echo '<!DOCTYPE html><meta charset="utf-8"><title>ЛР2</title><pre>'; cat "$documents/log-right.txt"; echo '</pre>'; } \
        >"$work/printed.html"
    for header in with without; do
        flags=()
        [ "$header" = without ] && flags=(--no-pdf-header-footer)
        timeout 60 chromium --headless --no-sandbox --disable-gpu "${flags[@]}" --print-to-pdf="$work/printed-$header.pdf" \
            "file://$work/printed.html" >/dev/null 2>&1
        (cd "$work" && "$cryptolab" --check "printed-$header.pdf") | grep -q "^printed-$header.pdf: variant 105, DES RSA Эль-Гаммаля: right" &&
            pass || fail "a log printed by Chromium $header its header and footer: $(cd "$work" && "$cryptolab" --check "printed-$header.pdf" 2>&1 | tail -3)"
    done
fi
# The readers and the workbook's writer are modules, opened with their
# libraries only when a document, an archive or --xlsx is met: a run that
# meets none starts without them.
loaded() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -oE 'file=[^ ]+' | sort -u; }
readers='office\.so|pdf\.so|workbook\.so|libpoppler|libzip|libexpat|libxlsxwriter|libnss'
for run in "rsa" "des rsa elgamal" "--check $documents/log-right.txt"; do
    # shellcheck disable=SC2086 # a command line of several words
    libraries=$(loaded "$cryptolab" $run)
    grep -qE "$readers" <<<"$libraries" && fail "cryptolab $run loads $(grep -E "$readers" <<<"$libraries" | tr '\n' ' ')" ||
        pass
done
# A .docx opens office.so alone, without poppler's two dozen libraries; a
# PDF opens pdf.so.
libraries=$(loaded "$cryptolab" --check "$documents/log-right.docx")
grep -q 'modules/office\.so' <<<"$libraries" && ! grep -qE 'pdf\.so|libpoppler' <<<"$libraries" && pass ||
    fail "checking a .docx loads: $(tr '\n' ' ' <<<"$libraries")"
loaded "$cryptolab" --check "$documents/log-right.pdf" | grep -q 'modules/pdf\.so' && pass ||
    fail "checking a PDF does not open pdf.so"
# A program without its modules (copied alone) says what is missing, and
# still checks the text beside.
mkdir "$work/bare" && cp "$cryptolab" "$work/bare/"
(cd "$documents" && "$work/bare/cryptolab" --check log-right.docx log-right.txt) >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && grep -q "^cryptolab: log-right.docx: is a document, but the program's module that reads it cannot be opened (.*office\.so: .*): install the program again" "$work/err" &&
    grep -q '^log-right.txt: variant 105, DES RSA Эль-Гаммаля: right' "$work/out" && pass ||
    fail "a document without the module: exit $status, stderr '$(cat "$work/err")'"
"$work/bare/cryptolab" --check "$documents/log-right.txt" --xlsx="$work/grades.xlsx" >/dev/null 2>"$work/err"
[ $? -eq 2 ] && grep -q "grades.xlsx: cannot be written: the program's module that writes .xlsx cannot be opened" "$work/err" &&
    [ ! -s "$work/grades.xlsx" ] && pass || fail "--xlsx without the module: $(cat "$work/err")"
finish
