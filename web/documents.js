// Reports handed in as .docx or .odt: a zip archive holding XML; and
// Moodle's zip of the students' files. The page unpacks the entries it needs
// with the browser's DecompressionStream, parses
// it with DOMParser and walks it into the library's DocumentBody, which makes
// the lines by the same rule as the console. A PDF is read with pdf.js, its
// words made lines by the library's layout rule, as the console's are.
'use strict';

const officeDocuments = (() => {
  const odfText = 'urn:oasis:names:tc:opendocument:xmlns:text:1.0';
  const relationships = 'http://schemas.openxmlformats.org/package/2006/relationships';
  const odfType = 'application/vnd.oasis.opendocument.text';

  class Trouble extends Error {}

  // The compressions a zip may name that are not deflate, by their numbers,
  // as the console's libzip names them.
  const compressions = new Map([[9, 'Deflate64'], [12, 'bzip2'], [14, 'LZMA'], [93, 'Zstandard'], [95, 'XZ'],
                                [98, 'PPMd']]);

  // An entry's DOS date and time as seconds since 1970, read as UTC: the
  // console reads them in its local time, and both only compare them, for
  // which version of a student's report was stored last.
  function dosSeconds(date, time) {
    return Date.UTC(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63,
                    (time & 31) * 2) / 1000;
  }

  // The archive's entries from its central directory: name, flags, method,
  // sizes and where the entry's data starts.
  function entriesOf(bytes, troubles) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const u16 = (at) => view.getUint16(at, true);
    const u32 = (at) => view.getUint32(at, true);
    // The end record, within its comment's 64 KiB of the end.
    let end = -1;
    for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 0xFFFF); --at) {
      if (u32(at) === 0x06054B50) { end = at; break; }
    }
    if (end < 0) throw new Trouble(troubles.damagedArchive);
    const count = u16(end + 10);
    let at = u32(end + 16);
    const names = new TextDecoder('utf-8');
    const entries = new Map();
    for (let k = 0; k < count; ++k) {
      if (at + 46 > bytes.length || u32(at) !== 0x02014B50) throw new Trouble(troubles.damagedArchive);
      const nameLength = u16(at + 28);
      const entry = {
        flags: u16(at + 8), method: u16(at + 10), packed: u32(at + 20), size: u32(at + 24), local: u32(at + 42),
        name: names.decode(bytes.subarray(at + 46, at + 46 + nameLength)),
        modified: dosSeconds(u16(at + 14), u16(at + 12)),
      };
      entries.set(entry.name, entry);
      at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return { entries, view };
  }

  // An entry compressed in a way that is not read is said before any is
  // read, as the console says it.
  function unreadCompressions(archive, troubles) {
    for (const entry of archive.entries.values()) {
      if (entry.method !== 0 && entry.method !== 8) {
        throw new Trouble(troubles.unreadCompression(compressions.get(entry.method) ?? `method ${entry.method}`));
      }
    }
  }

  async function contents(archive, bytes, entry, lab, troubles) {
    // The size the archive gives (a zip64 entry's is past 4 GiB), then what
    // it inflates to, should that lie: a zip bomb stopped as it comes.
    if (entry.size === 0xFFFFFFFF || entry.size > lab.largestReport) throw new Trouble(troubles.tooMuchText);
    const local = entry.local;
    if (local + 30 > bytes.length || archive.view.getUint32(local, true) !== 0x04034B50) {
      throw new Trouble(troubles.damagedArchive);
    }
    const start = local + 30 + archive.view.getUint16(local + 26, true) + archive.view.getUint16(local + 28, true);
    const packed = bytes.subarray(start, start + entry.packed);
    if (entry.method === 0) return packed;
    if (entry.method !== 8) throw new Trouble(troubles.damagedArchive);
    const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const pieces = [];
    let size = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > lab.largestReport) {
          reader.cancel();
          throw new Trouble(troubles.tooMuchText);
        }
        pieces.push(value);
      }
    } catch (error) {
      throw error instanceof Trouble ? error : new Trouble(troubles.damagedArchive);
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) { whole.set(piece, at); at += piece.length; }
    return whole;
  }

  function parse(bytes, part, lab) {
    const text = new TextDecoder('utf-8').decode(bytes);
    const xml = new DOMParser().parseFromString(text, 'application/xml');
    const error = xml.getElementsByTagNameNS('*', 'parsererror')[0];
    if (error) {
      // The browsers' parsers stop at a depth (a few hundred or thousand
      // elements) that expat, the console's, reads past: such a part is
      // beyond the page, not damaged.
      if (deeperThanBrowsersRead(text)) throw new Trouble(lab.documentTroubles().tooDeepForPage);
      const line = /line(?: number)?\s*:?\s*(\d+)/i.exec(error.textContent);
      throw new Trouble(lab.damagedPart(part, line ? Number(line[1]) : 0));
    }
    return xml;
  }

  // Whether a part that failed to parse nests its elements deeper than
  // the browsers parse: counted from its tags, only to word the trouble.
  function deeperThanBrowsersRead(text) {
    const browsersDepth = 256;
    let depth = 0;
    for (const tag of text.matchAll(/<(\/?)[A-Za-z_][^<>]*?(\/?)>/g)) {
      if (tag[1]) --depth;
      else if (!tag[2] && ++depth > browsersDepth) return true;
    }
    return false;
  }

  // The document's nodes in order, into the body: an element's start, its
  // children, its end. With a stack of its own, as a document may nest
  // deeper than the script's calls can.
  function walk(root, body) {
    const stack = [[root, false]];
    while (stack.length > 0) {
      const [node, done] = stack.pop();
      if (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE) {
        body.characters(node.data);
      } else if (node.nodeType === Node.ELEMENT_NODE) {
        const space = node.namespaceURI || '';
        if (done) {
          body.end(space, node.localName);
          continue;
        }
        body.start(space, node.localName, space === odfText ? node.getAttributeNS(odfText, 'c') || '' : '');
        stack.push([node, true]);
        for (let child = node.lastChild; child; child = child.previousSibling) stack.push([child, false]);
      }
    }
  }

  // The text of a .docx or .odt as UTF-8 bytes, or a trouble in the
  // library's words.
  async function text(lab, bytes, format) {
    const troubles = lab.documentTroubles();
    try {
      const archive = entriesOf(bytes, troubles);
      for (const name of archive.entries.keys()) {
        if (lab.namedOutsideDocument(name)) throw new Trouble(lab.strayEntry(name));
      }
      for (const entry of archive.entries.values()) if (entry.flags & 1) throw new Trouble(troubles.encrypted);
      troubles.unreadCompression = (name) => lab.documentUnreadCompression(name);
      unreadCompressions(archive, troubles);
      const read = (name) => contents(archive, bytes, archive.entries.get(name), lab, troubles);

      let part = null;
      let openDocument = format === 'odt';
      if (!openDocument && archive.entries.has('mimetype')) {
        openDocument = new TextDecoder().decode(await read('mimetype')) === odfType;
      }
      if (openDocument) {
        part = 'content.xml';
      } else if (archive.entries.has('_rels/.rels')) {
        for (const relationship of parse(await read('_rels/.rels'), '_rels/.rels', lab)
          .getElementsByTagNameNS(relationships, 'Relationship')) {
          if ((relationship.getAttribute('Type') || '').endsWith('/officeDocument')) {
            part = (relationship.getAttribute('Target') || '').replace(/^\//, '');
            break;
          }
        }
        if (!archive.entries.has(part)) throw new Trouble(troubles.notADocument);
      } else {
        throw new Trouble(troubles.notADocument);
      }
      if (!archive.entries.has(part)) throw new Trouble(troubles.damagedArchive);

      const body = new lab.DocumentBody(openDocument);
      try {
        walk(parse(await read(part), part, lab).documentElement, body);
        if (body.size() > lab.largestDocumentText) throw new Trouble(troubles.tooMuchDocumentText);
        return { bytes: body.take() };
      } finally {
        body.delete();
      }
    } catch (error) {
      if (error instanceof Trouble) return { trouble: error.message };
      if (error instanceof RangeError) return { trouble: troubles.damagedArchive }; // read past the end
      throw error;
    }
  }

  // A report's bytes as the check takes them: text as it is, a document's
  // text, or the trouble of a file the page cannot read.
  async function report(lab, bytes) {
    const format = lab.documentFormat(bytes.subarray(0, 1024));
    if (format === 'text') return { bytes, document: false };
    const troubles = lab.documentTroubles();
    if (format === 'pdf') return pdfText(lab, bytes, troubles);
    if (format === 'ole') return { trouble: troubles.oldOrProtected };
    const read = await text(lab, bytes, format);
    return read.trouble ? read : { bytes: read.bytes, document: true };
  }

  // Mozilla's pdf.js, carried as text in the page and made a module the
  // first time a PDF is read: a student who never meets one never pays for
  // it.
  let pdfjsLoading = null;
  function pdfjs() {
    const moduleOf = (id) => URL.createObjectURL(new Blob([document.getElementById(id).textContent],
                                                          { type: 'text/javascript' }));
    pdfjsLoading ??= import(moduleOf('pdfjs-source')).then((lib) => {
      lib.GlobalWorkerOptions.workerSrc = moduleOf('pdfjs-worker-source');
      return lib;
    });
    return pdfjsLoading;
  }

  // The words of a pdf.js text item, each with its box: an item may hold a
  // line's words and the blanks between them, its characters as wide as the
  // item's width shares out.
  function wordsOf(item, pageTop) {
    const characters = [...item.str];
    const width = item.width / characters.length;
    const left = item.transform[4];
    const bottom = pageTop - item.transform[5];
    const top = bottom - (item.height || Math.abs(item.transform[3]));
    const words = [];
    for (let k = 0; k < characters.length;) {
      while (k < characters.length && /\s/.test(characters[k])) ++k;
      let end = k;
      while (end < characters.length && !/\s/.test(characters[end])) ++end;
      if (end > k) {
        words.push({ left: left + width * k, right: left + width * end, top, bottom,
                     text: characters.slice(k, end).join('') });
      }
      k = end;
    }
    return words;
  }

  // A PDF's text as the console's reader makes it: the words of each page
  // put into lines by the library's layout rule.
  async function pdfText(lab, bytes, troubles) {
    const lib = await pdfjs();
    let pdf;
    try {
      pdf = await lib.getDocument({ data: bytes.slice(), isEvalSupported: false, disableFontFace: true,
                                    useSystemFonts: false, verbosity: 0 }).promise;
    } catch (error) {
      return { trouble: error?.name === 'PasswordException' ? troubles.pdfProtected : troubles.pdfDamaged };
    }
    try {
      const pages = [];
      let anyWord = false;
      for (let number = 1; number <= pdf.numPages; ++number) {
        const page = await pdf.getPage(number);
        const { items } = await page.getTextContent();
        const words = items.filter((item) => item.str).flatMap((item) => wordsOf(item, page.view[3]));
        anyWord ||= words.length > 0;
        pages.push(words);
        page.cleanup();
      }
      if (!anyWord) return { trouble: troubles.pdfWithoutText };
      const text = lab.pdfTextOfPages(pages);
      return text === null ? { trouble: troubles.tooMuchDocumentText } : { bytes: text, document: true, layout: true };
    } catch {
      return { trouble: troubles.pdfDamaged };
    } finally {
      await pdf.destroy();
    }
  }

  // The files of a zip archive that is no document (Moodle's submissions),
  // {name, bytes, modified} in its order without its folders, or a trouble in the
  // library's words; never more than the largest report in all.
  async function archive(lab, bytes) {
    const words = lab.archiveTroubles();
    const troubles = { damagedArchive: words.damaged, tooMuchText: words.tooLarge,
                       unreadCompression: (name) => lab.archiveUnreadCompression(name) };
    try {
      const zip = entriesOf(bytes, troubles);
      for (const name of zip.entries.keys()) {
        if (lab.namedOutsideDocument(name)) throw new Trouble(lab.archiveStray(name));
      }
      for (const entry of zip.entries.values()) if (entry.flags & 1) throw new Trouble(words.encrypted);
      unreadCompressions(zip, troubles);
      const files = [];
      let total = 0;
      for (const entry of zip.entries.values()) {
        if (entry.name.endsWith('/')) continue;
        const contents_ = await contents(zip, bytes, entry, lab, troubles);
        total += contents_.length;
        if (total > lab.largestReport) throw new Trouble(words.tooLarge);
        files.push({ name: entry.name, bytes: contents_, modified: entry.modified });
      }
      return { files };
    } catch (error) {
      if (error instanceof Trouble) return { trouble: error.message };
      if (error instanceof RangeError) return { trouble: words.damaged };
      throw error;
    }
  }

  return { report, archive };
})();
