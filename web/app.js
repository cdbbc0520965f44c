// The page: the window's log and buttons for a student, the check of reports
// and the key table for a teacher. All work is done by the libraries, built
// into this page; nothing leaves the computer.
'use strict';

// Without WebAssembly (switched off, or a browser too old) nothing can run:
// one line says so where the buttons would be.
function cannotRun(reason) {
  const commands = document.getElementById('commands');
  commands.textContent = 'Кнопки не работают: ' + reason
    + ' Откройте страницу в современном браузере (Chrome, Firefox, Edge, Safari) с включённым WebAssembly.';
  commands.classList.add('message', 'error');
  commands.setAttribute('role', 'alert');
}

if (typeof WebAssembly !== 'object') {
  cannotRun('этот браузер не выполняет WebAssembly, на котором работает страница.');
} else {
  createCryptolab().then(start, (error) => cannotRun(`программа не запустилась (${error}).`));
}

function start(lab) {
  const byId = (id) => document.getElementById(id);
  const log = byId('log');

  // A message in its place; where it is announced (data-announce), as an
  // alert when it is a failure and as a status otherwise.
  function say(element, text, isError) {
    if (element.dataset.announce !== undefined) element.setAttribute('role', isError ? 'alert' : 'status');
    element.textContent = text;
    element.classList.toggle('error', Boolean(isError));
  }

  // --- The student's part, as the window ---------------------------------

  // A whole number from the smallest to the largest variant, as the library
  // reads one for the console too (no blanks around it), or null.
  const variantOf = (text) => lab.variantOf(text);
  const rangeText = `от ${lab.smallestVariant} до ${lab.largestVariant}`;

  // One start of the program: a fresh generator, as when the window opens,
  // for the variant it works. The buttons use the variant the field shows,
  // read at every click: a browser may refill the field on a reload or
  // bring the page back from its cache, and a new variant is a new start.
  const variantField = byId('variant');
  let session = new lab.Session();
  let sessionVariant = lab.defaultVariant;

  function shownVariant() {
    const chosen = variantOf(variantField.value);
    variantField.toggleAttribute('aria-invalid', chosen === null);
    if (chosen === null) {
      say(byId('variant-message'), `Номер варианта — целое число ${rangeText}. Исправьте поле «Вариант»: `
          + 'пока в нём не номер варианта, кнопки ничего не добавляют.', true);
      return null;
    }
    say(byId('variant-message'), '');
    if (chosen !== sessionVariant) {
      session.delete();
      session = new lab.Session();
      sessionVariant = chosen;
    }
    byId('title-variant').textContent = `— вариант ${chosen}`;
    return chosen;
  }
  variantField.addEventListener('change', shownVariant);
  window.addEventListener('pageshow', shownVariant);
  shownVariant();

  // The log: the student's text box, which each click appends to. Each
  // click's lines are a block of their own at the end, after whatever the
  // student typed, as the window appends: adding one lays out only its own
  // lines, however long the log, where rebuilding one text would lay out
  // everything again at every click. The student edits the blocks as one
  // text, plain text only.
  try { log.contentEditable = 'plaintext-only'; } catch { log.contentEditable = 'true'; }

  // The text of the log, or of a piece of it, as the student sees it: a
  // block stands on lines of its own, a block holding nothing but a line
  // break <br> is an empty line, and a <br> at the end of a block (or of
  // the log, after a line break) is the browser's, which gives an empty
  // line its height, and no line of its own.
  function textOf(root) {
    // Pieces joined once at the end, and whether the text so far ends with
    // a line break kept apart: asking a long text that (or appending to it
    // piece by piece) flattens it each time, which would make saving a long
    // log take time growing with the square of its length.
    const pieces = [];
    let endsWithBreak = true; // nothing yet, which needs no line end either
    let empty = true;
    const add = (piece) => {
      if (piece === '') return;
      pieces.push(piece);
      endsWithBreak = piece.endsWith('\n');
      empty = false;
    };
    const endLine = () => { if (!empty && !endsWithBreak) add('\n'); };
    // Whether an element holds no text: its first text node that is not
    // empty, where the element's whole text would be built.
    const holdsNoText = (element) => {
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let text = walker.nextNode(); text; text = walker.nextNode()) if (text.data !== '') return false;
      return true;
    };
    const walk = (node) => {
      for (let child = node.firstChild; child; child = child.nextSibling) {
        if (child.nodeType === Node.TEXT_NODE) {
          add(child.data);
        } else if (child.nodeName === 'BR') {
          // A last <br> is the browser's, to give an empty last line its
          // height: inside a block, or in the log after text that ends
          // with a line break already (a paste's).
          const previous = child.previousSibling;
          const placeholder = !child.nextSibling
            && (node !== root || (previous?.nodeType === Node.TEXT_NODE && previous.data.endsWith('\n')));
          if (!placeholder) add('\n');
        } else if (child.nodeType === Node.ELEMENT_NODE) {
          endLine();
          if (holdsNoText(child)) {
            if (child.querySelector('br')) add('\n');
            continue;
          }
          walk(child);
          endLine();
        }
      }
    };
    walk(root);
    return pieces.join('');
  }

  // The log's text, each line ended by a line break, as the window's log
  // is saved.
  function logText() {
    // Emptied (select all, delete), the log keeps one <br> of the
    // browser's, which gives the box its height and holds no line.
    if (log.textContent === '' && log.querySelectorAll('br').length <= 1) return '';
    const text = textOf(log);
    return text === '' || text.endsWith('\n') ? text : text + '\n';
  }

  // Copying a selection gives its text by the same rule, so that what is
  // pasted is what a save would write.
  function selectedText() {
    const selection = getSelection();
    if (selection.rangeCount === 0 || selection.isCollapsed) return null;
    const range = selection.getRangeAt(0);
    const all = document.createRange();
    all.selectNodeContents(log);
    if (range.compareBoundaryPoints(Range.START_TO_START, all) <= 0
        && range.compareBoundaryPoints(Range.END_TO_END, all) >= 0) return logText();
    const text = textOf(range.cloneContents());
    // A selection that ends inside a line takes no line end after it.
    return text.endsWith('\n') && range.endContainer.nodeType === Node.TEXT_NODE ? text.slice(0, -1) : text;
  }
  for (const type of ['copy', 'cut']) {
    log.addEventListener(type, (event) => {
      const text = selectedText();
      if (text === null) return;
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
      if (type === 'cut') document.execCommand('delete');
    });
  }

  // The undo history of the log, as the window keeps it: clicks and the
  // student's edits in the order they happened. A click is taken back here,
  // by taking its block out. The edits made since the click before are
  // taken back together, by the browser's own undo, step after step until
  // the log is as it was before them; the click before is next.
  const done = [];   // { block } for a click, { before } for the edits after one
  const undone = []; // what was taken back, the last last; an edit with its text { after }
  let edits = null;
  log.addEventListener('beforeinput', (event) => {
    if (nativeEditing || event.inputType.startsWith('history')) return;
    if (!edits || done.at(-1) !== edits) {
      edits = { before: logText() };
      done.push(edits);
    }
    undone.length = 0;
  });

  // Runs the browser's own undo or redo on the log until it holds text,
  // wherever the focus is; no further than the browser's history goes.
  let nativeEditing = false;
  function nativeEdit(command, text) {
    const focused = document.activeElement;
    log.focus({ preventScroll: true });
    nativeEditing = true;
    while (logText() !== text && document.execCommand(command)) { /* one step of the browser's */ }
    nativeEditing = false;
    if (focused && focused !== log) focused.focus({ preventScroll: true });
  }

  function undo() {
    const step = done.pop();
    if (!step) return;
    edits = null;
    if (step.block) {
      step.next = step.block.nextSibling;
      step.block.remove();
    } else {
      step.after = logText();
      nativeEdit('undo', step.before);
    }
    undone.push(step);
  }

  function redo() {
    const step = undone.pop();
    if (!step) return;
    edits = null;
    if (step.block) {
      if (step.next?.isConnected) step.next.before(step.block);
      else lastChunk().appendChild(step.block);
    }
    else nativeEdit('redo', step.after);
    done.push(step);
  }

  // The blocks are kept in chunks of a few dozen at the log's end, each
  // chunk laid out only while it is on the screen: the browser weighs each
  // chunk at every frame, and 10,000 blocks weighed one by one cost a click
  // four times the first; until it is laid out, a chunk takes the height of
  // its lines and the width of its longest (set with it), so that the log
  // scrolls sideways to a row's last cell.
  const blocksInAChunk = 64;
  function lastChunk() {
    const last = log.lastElementChild;
    if (last?.classList.contains('chunk') && last.childElementCount < blocksInAChunk) return last;
    const chunk = document.createElement('div');
    chunk.className = 'chunk';
    chunk.lineCount = 0;
    chunk.width = 0;
    log.appendChild(chunk);
    return chunk;
  }

  // A click's lines as a block at the end of the log; an empty line at its
  // end as a block of its own, which the student can see and edit.
  function append(lines) {
    if (lines === '') return;
    const block = document.createElement('div');
    const body = document.createElement('div');
    body.textContent = lines.replace(/\n+$/, '');
    block.appendChild(body);
    for (let empty = lines.length - body.textContent.length - 1; empty > 0; --empty) {
      block.appendChild(document.createElement('div')).appendChild(document.createElement('br'));
    }
    const lineCount = lines.split('\n').length - 1;
    // The height of its lines until it is laid out (the log's line height),
    // and the width of its longest in the log's fixed-pitch face.
    const width = Math.max(...lines.split('\n').map((line) => [...line].length));
    block.style.minWidth = `${width}ch`;
    const chunk = lastChunk();
    chunk.appendChild(block);
    chunk.lineCount += lineCount;
    chunk.width = Math.max(chunk.width, width);
    chunk.style.containIntrinsicBlockSize = `auto ${(chunk.lineCount * 1.3).toFixed(1)}em`;
    chunk.style.minWidth = `${chunk.width}ch`;
    done.push({ block });
    undone.length = 0;
    edits = null;
    log.scrollTop = log.scrollHeight;
  }

  // A count of lines as Russian says it: 1 строка, 2 строки, 5 строк.
  function linesSaid(count) {
    const [ten, hundred] = [count % 10, count % 100];
    const word = ten === 1 && hundred !== 11 ? 'строка'
      : ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14) ? 'строки' : 'строк';
    return `${count} ${word}`;
  }

  const captions = lab.commandCaptions();
  let clickedVariant = null; // the variant of the last click's protocol
  function click(command) {
    const variant = shownVariant();
    if (variant === null) return;
    const result = session.run(command, variant, byId('explain').checked);
    append(result.lines);
    clickedVariant = variant;
    const count = result.lines.split('\n').length - 1;
    say(byId('log-status'), `Добавлен протокол ${captions[command]}: ${linesSaid(count)}.`);
    // An error inside an example: its lines stay, its report is shown, and
    // the page goes on.
    say(byId('student-message'), result.error, result.error !== '');
  }

  const commands = byId('commands');
  captions.forEach((caption, command) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = caption;
    button.addEventListener('click', () => click(command));
    commands.appendChild(button);
  });

  // Ctrl+Z takes back the last click or edit, Ctrl+Shift+Z and Ctrl+Y bring
  // it back, wherever the focus is in the student's part, as in the window.
  // The variant's field keeps its own.
  const student = document.querySelector('.student');
  document.addEventListener('keydown', (event) => {
    const target = event.target;
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    if (target !== document.body && !student.contains(target)) return;
    // A text field keeps its own undo; a list or a box has none.
    if (target instanceof HTMLInputElement && !['checkbox', 'radio', 'button'].includes(target.type)) return;
    const key = event.key.toLowerCase();
    const action = key === 'z' ? (event.shiftKey ? redo : undo) : key === 'y' && !event.shiftKey ? redo : null;
    if (!action) return;
    event.preventDefault();
    action();
  });
  // The log's own menu's Undo and Redo take the same way.
  log.addEventListener('beforeinput', (event) => {
    if (nativeEditing || !event.cancelable) return;
    if (event.inputType === 'historyUndo' || event.inputType === 'historyRedo') {
      event.preventDefault();
      (event.inputType === 'historyUndo' ? undo : redo)();
    }
  });

  function download(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  byId('save').addEventListener('click', () => {
    // The file is named for the variant the log's protocols were worked
    // for, the last click's; without a click, the field's.
    const name = `protocol-${clickedVariant ?? shownVariant() ?? sessionVariant}.txt`;
    const text = logText();
    if (byId('encoding').value === 'utf8') {
      download(name, new TextEncoder().encode(text), 'text/plain;charset=utf-8');
      say(byId('student-message'), `Протокол скачивается как ${name}.`);
      return;
    }
    const file = lab.windows1251File(text);
    if (file.error !== '') {
      say(byId('student-message'),
          `Протокол не сохранён: ${file.error}. Сохраните протокол в UTF-8 или удалите этот символ.`, true);
      return;
    }
    download(name, file.bytes, 'text/plain;charset=windows-1251');
    say(byId('student-message'), `Протокол скачивается как ${name} (Windows-1251).`);
  });

  function selectLog() {
    log.focus();
    getSelection().selectAllChildren(log);
  }

  // Copied only when the clipboard took the text; otherwise the log is
  // selected, for Ctrl+C.
  byId('copy').addEventListener('click', async () => {
    let copied = false;
    try {
      await navigator.clipboard.writeText(logText());
      copied = true;
    } catch {
      // A page opened from disk may not reach the clipboard's API.
      selectLog();
      try { copied = document.execCommand('copy'); } catch { copied = false; }
    }
    if (copied) {
      say(byId('student-message'), 'Протокол скопирован.');
    } else {
      selectLog();
      say(byId('student-message'), 'Скопировать не удалось: браузер не дал доступа к буферу обмена. '
          + 'Протокол выделен — нажмите Ctrl+C.', true);
    }
  });

  // --- The teacher's part ------------------------------------------------

  let reportFiles = [];
  let rosterFile = null;
  let gradeSheet = null; // the bytes of the last check's sheet
  let gradeTable = null; // its cells, for the workbook

  // A file's bytes, or why they cannot be had; a report over the largest the
  // console checks is refused, as there, before it is read.
  async function read(file) {
    if (file.size > lab.largestReport) return { name: file.name, bytes: new Uint8Array(0), trouble: lab.tooLargeTrouble() };
    try {
      return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (error) {
      return { name: file.name, bytes: new Uint8Array(0), trouble: lab.readTrouble(error.message) };
    }
  }

  // A report's bytes as the check takes them: its text, a document's text
  // (.docx, .odt), or why it has none.
  async function reportOf(name, bytes) {
    const report = await officeDocuments.report(lab, bytes);
    return report.trouble ? { name, bytes: new Uint8Array(0), trouble: report.trouble }
      : { name, bytes: report.bytes, document: report.document, layout: report.layout === true };
  }

  async function readReport(file) {
    const file_ = await read(file);
    return file_.trouble ? file_ : reportOf(file.name, file_.bytes);
  }

  byId('reports').addEventListener('change', (event) => { reportFiles = [...event.target.files]; });
  byId('roster').addEventListener('change', (event) => { rosterFile = event.target.files[0] || null; });
  // No result outlives its inputs: a change of any of them clears what was
  // worked out from the old ones, and their downloads. The roster, the
  // required protocols, the variant for all and «Только ошибки» serve
  // Moodle's worksheet too.
  for (const id of ['reports', 'roster', 'require', 'check-variant', 'problems-only']) {
    byId(id).addEventListener('input', () => clearCheck(''));
    byId(id).addEventListener('change', () => clearCheck(''));
  }
  for (const id of ['moodle-zip', 'moodle-worksheet', 'moodle-replace', 'moodle-scale', 'moodle-no-answers', 'roster',
                    'require',
                    'check-variant', 'problems-only']) {
    byId(id).addEventListener('input', () => clearMoodle(''));
    byId(id).addEventListener('change', () => clearMoodle(''));
  }

  // Dropped files: a .csv is the roster, the others are reports.
  const drop = byId('drop');
  drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const files = [...event.dataTransfer.files];
    rosterFile = files.find((file) => file.name.toLowerCase().endsWith('.csv')) || rosterFile;
    reportFiles = files.filter((file) => !file.name.toLowerCase().endsWith('.csv'));
    clearCheck('');
    say(byId('check-message'), `Отчётов: ${reportFiles.length}${rosterFile ? `, список группы: ${rosterFile.name}` : ''}.`);
  });

  // Whatever the last check showed goes before the next is tried, so that a
  // check that fails leaves no findings or sheet of another behind.
  function clearCheck(message, isError) {
    byId('findings').textContent = '';
    hideVerdicts('verdicts', 'listing');
    gradeSheet = null;
    gradeTable = null;
    byId('grades').disabled = true;
    byId('grades-xlsx').disabled = true;
    say(byId('check-message'), message, isError);
  }

  // The fields a check shares, {required, forAll}; or null, with why said
  // by the clear function given.
  function checkFields(clear) {
    const required = byId('require').value.split(',').map((name) => name.trim()).filter((name) => name !== '');
    const variantText = byId('check-variant').value.trim();
    const forAll = variantText === '' ? null : variantOf(variantText);
    if (variantText !== '' && forAll === null) {
      clear(`Вариант для всех — целое число ${rangeText}.`, true);
      return null;
    }
    if (forAll !== null && rosterFile) {
      clear('Укажите либо «Вариант для всех», либо список группы: со списком вариант каждого отчёта берётся из него.', true);
      return null;
    }
    return { required, forAll };
  }

  function unknownRequired(name) {
    return `В поле «Обязательные протоколы» неизвестное название «${name}»; допустимые: ${lab.commandList()}.`;
  }

  // The verdicts as a table a teacher scans: the grade sheet's rows in the
  // students' order, each report's verdict marked, its problems (and
  // notes) under it; the students who handed nothing in among them. The
  // listing as the console prints it stays below, folded, for copying.
  function showVerdicts(result, tableId = 'verdicts', listingId = 'listing') {
    const table = byId(tableId);
    const body = table.tBodies[0];
    body.replaceChildren();
    const reports = new Map(result.reports.map((report) => [report.name, report]));
    const cell = (row, text) => { const td = row.insertCell(); td.textContent = text; return td; };
    for (const row of result.sheet.rows) {
      const report = reports.get(row[0].text);
      const tr = body.insertRow();
      tr.className = `report ${report ? report.state : 'absent'}`;
      cell(tr, report ? report.name : '—');
      cell(tr, row[1].text);
      if (!report) {
        cell(tr, row[9].text);
        continue;
      }
      const mark = report.state === 'right' ? '✓ ' : '✗ ';
      cell(tr, mark + (report.state === 'unchecked' ? `не проверен: ${report.verdict}` : report.verdict));
      if (report.findings.length === 0) continue;
      const findings = body.insertRow();
      findings.className = 'findings';
      const td = findings.insertCell();
      td.colSpan = 3;
      const list = document.createElement('ul');
      for (const finding of report.findings) {
        const item = document.createElement('li');
        if (finding.note) item.className = 'note';
        item.textContent = finding.line === 0 ? finding.text : `строка ${finding.line}: ${finding.text}`;
        list.append(item);
      }
      td.append(list);
    }
    // The lines of no report (a worksheet's rows left as they were, files
    // missing from the zip, a roster's rows) stay in sight above.
    const others = result.listing.filter((line) => line.text !== result.tally
      && !result.reports.some((report) => line.text.startsWith(`${report.name}:`)));
    const list = othersOf(table);
    list.replaceChildren(...others.map((line) => {
      const item = document.createElement('li');
      item.textContent = line.text;
      if (line.trouble) item.className = 'trouble';
      return item;
    }));
    list.hidden = others.length === 0;
    table.hidden = false;
    byId(listingId).hidden = false;
  }

  // The list before a table of verdicts for the lines of no report.
  function othersOf(table) {
    if (!table.previousElementSibling?.classList.contains('listing-others')) {
      const list = document.createElement('ul');
      list.className = 'listing-others';
      list.hidden = true;
      table.before(list);
    }
    return table.previousElementSibling;
  }

  function hideVerdicts(tableId, listingId) {
    othersOf(byId(tableId)).hidden = true;
    byId(tableId).tBodies[0].replaceChildren();
    byId(tableId).hidden = true;
    byId(listingId).hidden = true;
  }

  // The console's closing line, as the library words it.
  function tally(result) {
    return `${result.tally}.`;
  }

  byId('check').addEventListener('click', async () => {
    clearCheck('');
    if (reportFiles.length === 0) {
      clearCheck('Выберите файлы отчётов.', true);
      return;
    }
    const fields = checkFields(clearCheck);
    if (!fields) return;
    const { required, forAll } = fields;
    say(byId('check-message'), 'Идёт проверка…');
    const files = await Promise.all(reportFiles.map(readReport));
    const roster = rosterFile ? await read(rosterFile) : null;
    if (roster?.trouble) {
      clearCheck(`${roster.name}: ${roster.trouble}`, true);
      return;
    }
    const result = lab.checkReports(files, roster, required, forAll, byId('problems-only').checked);
    if (result.unknownRequired !== undefined) {
      clearCheck(unknownRequired(result.unknownRequired), true);
      return;
    }
    if (result.rosterTrouble) {
      clearCheck(result.rosterTrouble, true);
      return;
    }
    byId('findings').textContent = result.listing.map((line) => line.text).join('\n');
    showVerdicts(result);
    gradeSheet = result.gradeSheet;
    gradeTable = result.sheet;
    byId('grades').disabled = false;
    byId('grades-xlsx').disabled = false;
    // Reports with problems are a check's normal outcome; only reports that
    // could not be read are a failure.
    say(byId('check-message'), tally(result), result.status === 2);
  });

  byId('grades').addEventListener('click', () => {
    download('grades.csv', gradeSheet, 'text/csv;charset=utf-8');
  });
  byId('grades-xlsx').addEventListener('click', () => {
    download('grades.xlsx', gradeWorkbook.bytes(gradeTable),
             'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
  });

  // --- Moodle: the assignment's two files in, the worksheet to upload out --

  let moodleZip = null;
  let moodleWorksheet = null;
  let filled = null; // the filled-in worksheet's bytes

  byId('moodle-zip').addEventListener('change', (event) => { moodleZip = event.target.files[0] || null; });
  byId('moodle-worksheet').addEventListener('change', (event) => { moodleWorksheet = event.target.files[0] || null; });
  const moodleDrop = byId('moodle-drop');
  moodleDrop.addEventListener('dragover', (event) => { event.preventDefault(); moodleDrop.classList.add('over'); });
  moodleDrop.addEventListener('dragleave', () => moodleDrop.classList.remove('over'));
  moodleDrop.addEventListener('drop', (event) => {
    event.preventDefault();
    moodleDrop.classList.remove('over');
    for (const file of event.dataTransfer.files) {
      if (file.name.toLowerCase().endsWith('.csv')) moodleWorksheet = file;
      else moodleZip = file;
    }
    clearMoodle('');
    say(byId('moodle-message'), `Ответы: ${moodleZip ? moodleZip.name : '—'}; ведомость: ${moodleWorksheet ? moodleWorksheet.name : '—'}.`);
  });

  function clearMoodle(message, isError) {
    byId('moodle-findings').textContent = '';
    hideVerdicts('moodle-verdicts', 'moodle-listing');
    filled = null;
    byId('moodle-download').disabled = true;
    say(byId('moodle-message'), message, isError);
  }

  byId('moodle-fill').addEventListener('click', async () => {
    clearMoodle('');
    if (!moodleZip || !moodleWorksheet) {
      clearMoodle('Выберите архив ответов из Moodle (.zip) и ведомость оценивания (.csv).', true);
      return;
    }
    const fields = checkFields(clearMoodle);
    if (!fields) return;
    say(byId('moodle-message'), 'Идёт проверка…');
    const [zip, worksheet, roster] = await Promise.all([read(moodleZip), read(moodleWorksheet),
                                                        rosterFile ? read(rosterFile) : null]);
    for (const file of [zip, worksheet, roster]) {
      if (file?.trouble) {
        clearMoodle(`${file.name}: ${file.trouble}`, true);
        return;
      }
    }
    const unpacked = await officeDocuments.archive(lab, zip.bytes);
    if (unpacked.trouble) {
      clearMoodle(`${zip.name}: ${unpacked.trouble}`, true);
      return;
    }
    const files = await Promise.all(unpacked.files.map(async (file) => ({
      ...await reportOf(file.name, file.bytes), stored: file.modified,
    })));
    const result = lab.fillWorksheet(worksheet, zip.name, files, roster, fields.required, fields.forAll,
                                   byId('problems-only').checked, byId('moodle-replace').checked,
                                   byId('moodle-scale').value.trim(), !byId('moodle-no-answers').checked);
    byId('moodle-scale').setAttribute('aria-invalid', result.badScale ? 'true' : 'false');
    if (result.badScale) {
      clearMoodle(`«${byId('moodle-scale').value}» — не шкала: нужны её оценки от низшей к высшей через запятую, `
                  + 'например 2,3,4,5.', true);
      return;
    }
    if (result.unknownRequired !== undefined) {
      clearMoodle(unknownRequired(result.unknownRequired), true);
      return;
    }
    if (result.trouble) {
      clearMoodle(result.trouble, true);
      return;
    }
    byId('moodle-findings').textContent = result.listing.map((line) => line.text).join('\n');
    showVerdicts(result, 'moodle-verdicts', 'moodle-listing');
    filled = result.filled;
    byId('moodle-download').disabled = false;
    say(byId('moodle-message'), `${tally(result)} Скачайте заполненную ведомость и загрузите её в задание: `
        + '«Загрузить ведомость оценивания».', result.status === 2);
  });

  byId('moodle-download').addEventListener('click', () => {
    download(moodleWorksheet.name.replace(/(\.csv)?$/i, '-заполненная.csv'), filled, 'text/csv;charset=utf-8');
  });

  // The range of the key table, or null with the reason shown and the last
  // table taken away.
  function tableRange() {
    const first = variantOf(byId('table-first').value);
    const last = variantOf(byId('table-last').value);
    if (first === null || last === null || first > last) {
      byId('key-table').textContent = '';
      say(byId('table-message'), `Варианты — целые числа ${rangeText}, первый не больше последнего.`, true);
      return null;
    }
    say(byId('table-message'), '');
    return [first, last];
  }

  byId('table').addEventListener('click', () => {
    const range = tableRange();
    if (range) byId('key-table').textContent = lab.keyTable(range[0], range[1], false);
  });
  byId('table-csv').addEventListener('click', () => {
    const range = tableRange();
    if (range) {
      download(`keys-${range[0]}-${range[1]}.csv`, new TextEncoder().encode(lab.keyTable(range[0], range[1], true)),
               'text/csv;charset=utf-8');
    }
  });

  // The module, for the page's benchmarks to time the libraries alone, and
  // the log's text as a save gives it, for its tests.
  window.cryptolab = lab;
  window.cryptolabLogText = logText;
  document.body.dataset.readyAt = performance.now().toFixed(1);
  document.body.dataset.ready = 'true';
  commands.firstElementChild.focus();
}
