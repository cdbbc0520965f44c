#!/usr/bin/env bash
# Makes the documents the tests read, as students' reports arrive: the log of
# variant 105 (group 13, place 1) saved by LibreOffice as .docx, .odt and PDF;
# a report typed around the log (report.py) in each format, right, with one
# wrong digit, and without its ElGamal protocol; a PDF protected with a
# password and a PDF of a scan. Run by hand when they are to change:
#   tests/documents/make.sh build/cryptolab
set -euo pipefail
cryptolab=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

convert_to() { # FORMAT FILE...
    local format=$1
    shift
    soffice --headless --convert-to "$format" --outdir "$work/out" "$@" >/dev/null 2>&1
}

"$cryptolab" --variant 105 des rsa elgamal >log-right.txt
"$cryptolab" --variant 105 des rsa >log-no-elgamal.txt
# M2 of variant 105 is 238 (105 + 133); one digit of it wrong.
sed 's/^M2=238$/M2=239/' log-right.txt >log-digit.txt
grep -q '^M2=239$' log-digit.txt

mkdir out
cp log-right.txt out/
convert_to docx log-right.txt
convert_to odt log-right.txt
convert_to pdf log-right.txt
for kind in right digit no-elgamal; do
    python3 "$here/report.py" "log-$kind.txt" "report-$kind.fodt"
    convert_to docx "report-$kind.fodt"
    convert_to odt "report-$kind.fodt"
    convert_to pdf "report-$kind.fodt"
done
convert_to 'pdf:writer_pdf_Export:{"EncryptFile":{"type":"boolean","value":"true"},"DocumentOpenPassword":{"type":"string","value":"secret"}}' report-right.fodt
mv out/report-right.pdf out/password.pdf
convert_to pdf report-right.fodt

# A scan: a page that is a picture, with no text layer.
python3 - <<'PY'
import base64, struct, zlib
width, height = 400, 100
rows = b''.join(b'\0' + bytes([(x // 8 + y // 8) % 2 * 255 for x in range(width)]) for y in range(height))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
open('scan.fodt', 'w').write('''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text><text:p><draw:frame svg:width="10cm" svg:height="2.5cm" text:anchor-type="as-char"><draw:image><office:binary-data>%s</office:binary-data></draw:image></draw:frame></text:p></office:text></office:body></office:document>
''' % base64.b64encode(png).decode())
PY
convert_to pdf scan.fodt

cp out/log-right.* out/report-*.docx out/report-*.odt out/report-*.pdf out/password.pdf out/scan.pdf "$here/"
ls -l "$here"
