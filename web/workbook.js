// The grade sheet as an Excel workbook (.xlsx) for the page, which has no
// libxlsxwriter: the few parts a workbook needs, as Office Open XML
// describes them, in a zip archive whose entries are stored, not deflated,
// so that nothing but a CRC-32 is to be worked out. Its text is text and its
// numbers numbers, whatever the spreadsheet's language, as the console's.
'use strict';

const gradeWorkbook = (() => {
  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  function crc32(bytes) {
    let crc = 0xFFFFFFFF;
    for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }

  // Text as XML holds it: its markup escaped, and the characters XML 1.0
  // cannot hold (controls other than tab and line ends) left out.
  const xmlText = (text) => text.replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g, '')
    .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

  function columnName(index) {
    let name = '';
    for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) name = String.fromCharCode(65 + (n - 1) % 26) + name;
    return name;
  }

  function sheetXml(sheet) {
    const cell = (row, column, value, number) => {
      const at = `${columnName(column)}${row + 1}`;
      return number ? `<c r="${at}"><v>${value}</v></c>`
        : `<c r="${at}" t="inlineStr"><is><t xml:space="preserve">${xmlText(value)}</t></is></c>`;
    };
    const rows = [sheet.header.map((name, column) => cell(0, column, name, false))];
    sheet.rows.forEach((cells, row) => {
      rows.push(cells.map((c, column) => (c.text === '' ? '' : cell(row + 1, column, c.text, c.number))));
    });
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
      + rows.map((cells, row) => `<row r="${row + 1}">${cells.join('')}</row>`).join('')
      + '</sheetData></worksheet>';
  }

  const parts = (sheet) => [
    ['[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      + '<Default Extension="xml" ContentType="application/xml"/>'
      + '<Override PartName="/xl/workbook.xml" '
      + 'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
      + '<Override PartName="/xl/worksheets/sheet1.xml" '
      + 'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>'],
    ['_rels/.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
      + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
      + 'Target="xl/workbook.xml"/></Relationships>'],
    ['xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
      + 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
      + '<sheets><sheet name="grades" sheetId="1" r:id="rId1"/></sheets></workbook>'],
    ['xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
      + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
      + 'Target="worksheets/sheet1.xml"/></Relationships>'],
    ['xl/worksheets/sheet1.xml', sheetXml(sheet)],
  ];

  // A little-endian record of fields, each [offset, bytes, value].
  function record(size, fields) {
    const view = new DataView(new ArrayBuffer(size));
    for (const [at, width, value] of fields) {
      if (width === 4) view.setUint32(at, value, true);
      else view.setUint16(at, value, true);
    }
    return new Uint8Array(view.buffer);
  }

  // The archive: each entry's local header and data, then the central
  // directory and its end record. Entries are stored (method 0), their
  // names ASCII, their time 1980-01-01 (the date 0x21).
  function zip(entries) {
    const encoder = new TextEncoder();
    const pieces = [];
    const directory = [];
    let offset = 0;
    for (const [name, text] of entries) {
      const nameBytes = encoder.encode(name);
      const data = encoder.encode(text);
      const crc = crc32(data);
      pieces.push(record(30, [[0, 4, 0x04034B50], [4, 2, 20], [12, 2, 0x21], [14, 4, crc], [18, 4, data.length],
                              [22, 4, data.length], [26, 2, nameBytes.length]]), nameBytes, data);
      directory.push(record(46, [[0, 4, 0x02014B50], [4, 2, 20], [6, 2, 20], [14, 2, 0x21], [16, 4, crc],
                                 [20, 4, data.length], [24, 4, data.length], [28, 2, nameBytes.length],
                                 [42, 4, offset]]), nameBytes);
      offset += 30 + nameBytes.length + data.length;
    }
    const directorySize = directory.reduce((sum, piece) => sum + piece.length, 0);
    const all = [...pieces, ...directory, record(22, [[0, 4, 0x06054B50], [8, 2, entries.length],
                                                      [10, 2, entries.length], [12, 4, directorySize], [16, 4, offset]])];
    const bytes = new Uint8Array(all.reduce((sum, piece) => sum + piece.length, 0));
    let at = 0;
    for (const piece of all) { bytes.set(piece, at); at += piece.length; }
    return bytes;
  }

  return { bytes: (sheet) => zip(parts(sheet)) };
})();
