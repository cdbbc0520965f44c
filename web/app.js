// The page: the window's log and buttons for a student, the check of reports
// and the key table for a teacher. All work is done by the libraries, built
// into this page; nothing leaves the computer.
'use strict';

createCryptolab().then((lab) => {
  const byId = (id) => document.getElementById(id);
  const log = byId('log');

  // --- The student's part, as the window ---------------------------------

  // One start of the program: a fresh generator, as when the window opens.
  let session = new lab.Session();
  let variant = lab.studentVariant;

  function say(element, text, isError) {
    element.textContent = text;
    element.classList.toggle('error', Boolean(isError));
  }

  // Each protocol line goes on a line of its own at the end, after whatever
  // the student typed, as the window appends.
  function append(lines) {
    if (lines === '') return;
    const text = log.value;
    log.value = text + (text === '' || text.endsWith('\n') ? '' : '\n') + lines;
    log.scrollTop = log.scrollHeight;
  }

  function click(command) {
    const result = session.run(command, variant);
    append(result.lines);
    // An error inside an example: its lines stay, its report is shown, and
    // the page goes on.
    say(byId('student-message'), result.error, result.error !== '');
  }

  const commands = byId('commands');
  lab.commandCaptions().forEach((caption, command) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = caption;
    button.addEventListener('click', () => click(command));
    commands.appendChild(button);
  });

  // A whole number from the smallest to the largest variant, or null.
  function variantOf(text) {
    if (!/^\s*-?\d+\s*$/.test(text)) return null;
    const number = Number(text);
    return number >= lab.smallestVariant && number <= lab.largestVariant ? number : null;
  }
  const rangeText = `от ${lab.smallestVariant} до ${lab.largestVariant}`;

  // A new variant is a new start of the program; a wrong one is refused and
  // the buttons keep the last good one.
  const variantField = byId('variant');
  variantField.min = lab.smallestVariant;
  variantField.max = lab.largestVariant;
  variantField.addEventListener('change', () => {
    const chosen = variantOf(variantField.value);
    if (chosen === null) {
      say(byId('variant-message'), `Вариант — целое число ${rangeText}; кнопки считают для варианта ${variant}.`, true);
      return;
    }
    say(byId('variant-message'), '');
    if (chosen !== variant) {
      variant = chosen;
      session.delete();
      session = new lab.Session();
    }
    byId('title-variant').textContent = `— вариант ${variant}`;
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
    const name = `protocol-${variant}.txt`;
    const text = log.value;
    if (byId('encoding').value === 'utf8') {
      download(name, new TextEncoder().encode(text), 'text/plain;charset=utf-8');
      say(byId('student-message'), `Протокол сохранён в файл ${name}.`);
      return;
    }
    const file = lab.windows1251File(text);
    if (file.error !== '') {
      say(byId('student-message'),
          `Протокол не сохранён: ${file.error}. Сохраните его в UTF-8 или уберите этот символ.`, true);
      return;
    }
    download(name, file.bytes, 'text/plain;charset=windows-1251');
    say(byId('student-message'), `Протокол сохранён в файл ${name} (Windows-1251).`);
  });

  byId('copy').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(log.value);
    } catch {
      // A page opened from disk may not reach the clipboard's API.
      log.select();
      document.execCommand('copy');
    }
    say(byId('student-message'), 'Протокол скопирован.');
  });

  // --- The teacher's part ------------------------------------------------

  let reportFiles = [];
  let rosterFile = null;
  let gradeSheet = '';

  async function read(file) {
    try {
      return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (error) {
      return { name: file.name, bytes: new Uint8Array(0), trouble: `cannot read: ${error.message}` };
    }
  }

  byId('reports').addEventListener('change', (event) => { reportFiles = [...event.target.files]; });
  byId('roster').addEventListener('change', (event) => { rosterFile = event.target.files[0] || null; });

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
    say(byId('check-message'), `Отчётов: ${reportFiles.length}${rosterFile ? `, список группы: ${rosterFile.name}` : ''}.`);
  });

  byId('check').addEventListener('click', async () => {
    const message = byId('check-message');
    if (reportFiles.length === 0) {
      say(message, 'Выберите файлы отчётов.', true);
      return;
    }
    const required = byId('require').value.split(',').map((name) => name.trim()).filter((name) => name !== '');
    const variantText = byId('check-variant').value.trim();
    const forAll = variantText === '' ? null : variantOf(variantText);
    if (variantText !== '' && forAll === null) {
      say(message, `Вариант для всех — целое число ${rangeText}.`, true);
      return;
    }
    if (forAll !== null && rosterFile) {
      say(message, 'Вариант для всех и список группы вместе не задают: вариант каждого отчёта — в списке.', true);
      return;
    }
    const files = await Promise.all(reportFiles.map(read));
    const roster = rosterFile ? await read(rosterFile) : null;
    const result = lab.checkReports(files, roster, required, forAll);
    if (result.rosterTrouble) {
      say(message, result.rosterTrouble, true);
      byId('findings').textContent = '';
      return;
    }
    byId('findings').textContent = result.listing.map((line) => line.text).join('\n');
    gradeSheet = result.gradeSheet;
    byId('grades').disabled = false;
    say(message, ['Все отчёты верны.', 'В некоторых отчётах есть ошибки.', 'Некоторые файлы не проверены.'][result.status],
        result.status !== 0);
  });

  byId('grades').addEventListener('click', () => {
    download('grades.csv', new TextEncoder().encode(gradeSheet), 'text/csv;charset=utf-8');
  });

  function tableRange() {
    const first = variantOf(byId('table-first').value);
    const last = variantOf(byId('table-last').value);
    if (first === null || last === null || first > last) {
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

  // The module, for the page's benchmarks to time the libraries alone.
  window.cryptolab = lab;
  document.body.dataset.readyAt = performance.now().toFixed(1);
  document.body.dataset.ready = 'true';
  commands.firstElementChild.focus();
});
