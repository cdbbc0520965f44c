// cryptolab.html in the system's Chromium, used as a person would: controls
// found by their role and name, clicked and typed into, files chosen and
// downloaded; every text compared with what the console prints for the same.
//   CRYPTOLAB_PAGE=build-web/cryptolab.html CRYPTOLAB_CONSOLE=build/cryptolab node --test web/test/
// CRYPTOLAB_SCREENSHOTS=DIR keeps the page's pictures at both sizes there.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, mkdirSync, truncateSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { lastCellInSight } from '../test-support.mjs';

const pageUrl = pathToFileURL(resolve(process.env.CRYPTOLAB_PAGE)).href;
const consolePath = resolve(process.env.CRYPTOLAB_CONSOLE);
const work = mkdtempSync(join(tmpdir(), 'cryptolab-web-'));

// The page speaks Russian: the console it is compared with runs under a
// Russian locale, made here.
const locales = join(work, 'locale');
mkdirSync(locales);
try {
  execFileSync('localedef', ['-i', 'ru_RU', '-f', 'UTF-8', join(locales, 'ru_RU.UTF-8')], { stdio: 'ignore' });
} catch { /* a warning's exit status; the locale is checked below */ }
const russian = { ...process.env, LOCPATH: locales, LANG: 'ru_RU.UTF-8', LC_ALL: '', LC_MESSAGES: '', LANGUAGE: '' };

// What `cryptolab ARGS...` prints under that locale, as bytes; its exit
// code may be a verdict.
function cryptolab(args, cwd = work) {
  try {
    return execFileSync(consolePath, args, { cwd, env: russian, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    if (error.status === 1 || error.status === 2) return error.stdout;
    throw error;
  }
}

// The exit status of `cryptolab ARGS...`.
function spawnStatus(args) {
  try {
    execFileSync(consolePath, args, { cwd: work, env: russian, stdio: 'ignore' });
    return 0;
  } catch (error) {
    return error.status;
  }
}

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CRYPTOLAB_CHROMIUM || '/usr/bin/chromium',
                                    args: ['--no-sandbox'] });
});
after(async () => browser?.close());

// A fresh page with the requests it makes and the errors it reports.
async function openPage(viewport = { width: 1366, height: 768 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const page = await context.newPage();
  const seen = { requests: [], errors: [] };
  page.on('request', (request) => {
    const url = request.url();
    if (url !== pageUrl && !url.startsWith('data:') && !url.startsWith('blob:')) seen.requests.push(url);
  });
  page.on('console', (message) => { if (message.type() === 'error') seen.errors.push(message.text()); });
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready=true]');
  return { page, seen, close: () => context.close() };
}

const log = (page) => page.getByRole('textbox', { name: 'Протокол', exact: true });
// The log's text as the page saves it.
const logText = (page) => page.evaluate(() => window.cryptolabLogText());
const button = (page, name) => page.getByRole('button', { name, exact: true });
const consoleNames = { 'DES': 'des', 'RSA': 'rsa', 'Эль-Гаммаля': 'elgamal' };

async function setVariant(page, variant) {
  const field = page.getByRole('textbox', { name: 'Вариант', exact: true });
  await field.fill(String(variant));
  await field.press('Enter');
  await field.blur();
}

async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  const path = join(work, `download-${Date.now()}`);
  await download.saveAs(path);
  return { name: download.suggestedFilename(), bytes: readFileSync(path) };
}

// A workbook as LibreOffice Calc opens it, every cell read back as CSV
// (UTF-8, LF): what a teacher's spreadsheet shows of it.
function calcCells(bytes) {
  const folder = mkdtempSync(join(work, 'calc-'));
  writeFileSync(join(folder, 'grades.xlsx'), bytes);
  execFileSync('soffice', ['--headless', '--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76', '--outdir', folder,
                           join(folder, 'grades.xlsx')], { env: { ...process.env, HOME: folder }, stdio: 'ignore' });
  return readFileSync(join(folder, 'grades.csv')).toString().replace(/\r\n/g, '\n');
}

test('clicks append what the console prints for the same commands', async () => {
  const cases = [
    { variant: 104, clicks: ['DES', 'RSA', 'Эль-Гаммаля'] },
    { variant: 97, clicks: ['RSA', 'RSA', 'Эль-Гаммаля', 'DES'] },
    { variant: -42, clicks: ['Эль-Гаммаля', 'RSA'] },
    { variant: 9242, clicks: ['RSA', 'DES', 'RSA'] },
  ];
  for (const { variant, clicks } of cases) {
    const { page, seen, close } = await openPage();
    if (variant !== 104) await setVariant(page, variant);
    for (const caption of clicks) await button(page, caption).click();
    const expected = cryptolab(['--variant', String(variant), ...clicks.map((c) => consoleNames[c])]).toString();
    assert.equal(await logText(page), expected, `variant ${variant}, ${clicks.join(' ')}`);
    assert.deepEqual(seen.requests, [], 'no request leaves the page');
    assert.deepEqual(seen.errors, [], 'no error reaches the console');
    await close();
  }
});

test('«С пояснениями» off at the start; checked, the clicks append the console\'s explained protocols', async () => {
  const { page, close } = await openPage();
  const explain = page.getByRole('checkbox', { name: 'С пояснениями', exact: true });
  assert.equal(await explain.isChecked(), false);
  await setVariant(page, 97);
  await explain.check();
  for (const caption of ['DES', 'RSA', 'Эль-Гаммаля']) await button(page, caption).click();
  await explain.uncheck();
  await button(page, 'RSA').click();
  const explained = cryptolab(['--variant', '97', '--explain', 'des', 'rsa', 'elgamal']).toString();
  // The click after the box was unchecked is plain, its draws going on.
  const lastRsa = cryptolab(['--variant', '97', 'des', 'rsa', 'elgamal', 'rsa']).toString().split('\n').slice(-21);
  assert.equal(await logText(page), explained + lastRsa.join('\n'));
  await close();
});

test('the keyboard: focus on DES at the start, Enter and Space, Tab through every control', async () => {
  const { page, close } = await openPage();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');
  assert.equal(await logText(page), cryptolab(['des', 'rsa']).toString());
  // Tab from the first control reaches each in the page's order.
  await log(page).focus();
  const names = [];
  for (let k = 0; k < 12; ++k) {
    await page.keyboard.press('Tab');
    names.push(await page.evaluate(() => document.activeElement.getAttribute('aria-label')
                                          || document.activeElement.textContent.trim()));
  }
  assert.deepEqual(names.slice(0, 9), ['DES', 'RSA', 'Эль-Гаммаля', 'С пояснениями', 'Вариант', 'Сохранить',
                                       'Кодировка файла', 'Копировать всё', 'Отчёты']);
  await close();
});

test('typed text stays, and a wrong variant is refused with the log kept', async () => {
  const { page, close } = await openPage();
  await log(page).fill('Иванов И. И.');
  await button(page, 'RSA').click();
  // Only decimal digits with a minus are a variant; while the field holds
  // anything else, a click adds nothing and says why.
  for (const wrong of ['99999', '0x61', '1e3', '97.5', 'abc', '']) {
    await setVariant(page, wrong);
    await button(page, 'Эль-Гаммаля').click();
    assert.match(await page.locator('#variant-message').textContent(), /Номер варианта — целое число от -42 до 9242/, wrong);
    assert.equal(await logText(page), 'Иванов И. И.\n' + cryptolab(['rsa']).toString(), wrong);
  }
  await setVariant(page, 104);
  await button(page, 'Эль-Гаммаля').click();
  assert.equal(await page.locator('#variant-message').textContent(), '');
  assert.equal(await logText(page), 'Иванов И. И.\n' + cryptolab(['rsa', 'elgamal']).toString());
  await close();
});

test('both downloads are the console\'s bytes', async () => {
  const { page, close } = await openPage();
  await setVariant(page, 97);
  await button(page, 'DES').click();
  await button(page, 'RSA').click();
  const utf8 = await downloaded(page, () => button(page, 'Сохранить').click());
  assert.equal(utf8.name, 'protocol-97.txt');
  assert.deepEqual(utf8.bytes, cryptolab(['--variant', '97', 'des', 'rsa']));
  await page.getByRole('combobox', { name: 'Кодировка файла' }).selectOption('cp1251');
  const windows = await downloaded(page, () => button(page, 'Сохранить').click());
  assert.deepEqual(windows.bytes, cryptolab(['--variant', '97', '--encoding', 'cp1251', '--crlf', 'des', 'rsa']));
  // A character Windows-1251 lacks is named with its line, and nothing is saved.
  await log(page).fill('M1=97\nΩ = 5');
  await button(page, 'Сохранить').click();
  assert.match(await page.locator('#student-message').textContent(),
               /символ «Ω» \(U\+03A9\) в строке 2 нельзя записать в кодировке Windows-1251/);
  await close();
});

test('a save says what it holds: the last click\'s variant, an emptied log as an empty file', async () => {
  const { page, close } = await openPage();
  await setVariant(page, 101);
  await button(page, 'RSA').click();
  await page.getByRole('textbox', { name: 'Вариант', exact: true }).fill('102'); // typed, not clicked
  const saved = await downloaded(page, () => button(page, 'Сохранить').click());
  assert.equal(saved.name, 'protocol-101.txt');
  assert.deepEqual(saved.bytes, cryptolab(['--variant', '101', 'rsa']));
  await log(page).click();
  await page.keyboard.press('Control+a');
  await page.keyboard.press('Delete');
  const emptied = await downloaded(page, () => button(page, 'Сохранить').click());
  assert.equal(emptied.bytes.length, 0, `an emptied log saved as ${JSON.stringify(emptied.bytes.toString())}`);
  // A paste is the clipboard's text exactly: the console's RSA, which ends
  // with an empty line, saves as the console printed it.
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  const pasted = cryptolab(['rsa']).toString();
  await page.evaluate((text) => navigator.clipboard.writeText(text), pasted);
  await log(page).click();
  await page.keyboard.press('Control+v');
  const afterPaste = await downloaded(page, () => button(page, 'Сохранить').click());
  assert.equal(afterPaste.bytes.toString(), pasted);
  await close();
});

test('a long log keeps its text across the chunks its blocks are kept in, through undo and redo', async () => {
  const { page, close } = await openPage();
  // 200 clicks fill four chunks of 64; 70 taken back cross one back; 5 redone.
  await page.evaluate(() => { const des = document.querySelector('#commands button'); for (let k = 0; k < 200; ++k) des.click(); });
  await log(page).click();
  for (let k = 0; k < 70; ++k) await page.keyboard.press('Control+z');
  for (let k = 0; k < 5; ++k) await page.keyboard.press('Control+y');
  assert.equal(await logText(page), cryptolab(Array(135).fill('des')).toString());
  await close();
});

test('a click is heard, a refused variant is marked invalid as the console refuses it, Ctrl+Z works on the list', async () => {
  const { page, close } = await openPage();
  await button(page, 'DES').click();
  const status = page.getByRole('status').filter({ hasText: 'Добавлен протокол' });
  assert.equal(await status.textContent(), 'Добавлен протокол DES: 109 строк.');
  const field = page.getByRole('textbox', { name: 'Вариант', exact: true });
  for (const [text, taken] of [[' 97 ', false], ['0097', true], ['+97', false], ['97', true]]) {
    await setVariant(page, text);
    await button(page, 'RSA').click();
    const console = spawnStatus(['--variant', text, 'rsa']);
    assert.equal(console === 0, taken, `the console on ${JSON.stringify(text)}`);
    assert.equal(await field.getAttribute('aria-invalid') !== null, !taken, JSON.stringify(text));
  }
  // Two RSA clicks were taken: Ctrl+Z on the button, then on the list.
  await page.keyboard.press('Control+z');
  await page.getByRole('combobox', { name: 'Кодировка файла' }).focus();
  await page.keyboard.press('Control+z');
  assert.equal(await logText(page), cryptolab(['des']).toString());
  await close();
});

test('the teacher\'s check and key table are the console\'s', async () => {
  const folder = join(work, 'reports');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'ivanov.txt'),
                cryptolab(['--variant', '97', 'des', 'rsa', 'elgamal']).toString().replace(/^L=97$/m, 'L = 97'));
  writeFileSync(join(folder, 'petrova.txt'),
                cryptolab(['--variant', '98', 'rsa', 'elgamal']).toString().replace(/^L=98$/m, 'L=89'));
  writeFileSync(join(folder, 'sidorov.txt'), cryptolab(['des', 'rsa']));
  writeFileSync(join(folder, 'empty.txt'), '');
  writeFileSync(join(folder, 'group.csv'), 'file,variant,name\nivanov.txt,97,Иванов\npetrova.txt,98,Петрова\n'
                                           + 'sidorov.txt,99,Сидоров\nkozlov.txt,100,Козлов\n');
  const reports = ['empty.txt', 'ivanov.txt', 'petrova.txt', 'sidorov.txt'];
  const args = ['--check', '--roster', 'group.csv', '--require', 'des,rsa', ...reports];

  const { page, seen, close } = await openPage();
  await page.getByLabel('Отчёты', { exact: true }).setInputFiles(reports.map((name) => join(folder, name)));
  await page.getByLabel('Список группы', { exact: true }).setInputFiles(join(folder, 'group.csv'));
  await page.getByRole('textbox', { name: 'Обязательные протоколы' }).fill('des,rsa');
  await button(page, 'Проверить').click();
  const findings = page.getByLabel('Результат проверки');
  const verdicts = page.getByRole('table', { name: 'Итоги проверки' });
  await verdicts.waitFor({ state: 'visible' }); // once the files are read and checked
  const shown = await findings.textContent();
  // The table a teacher scans: a row a report in the roster's order, the
  // right one marked so, the problems under each, the tally once above.
  const verdictRows = await verdicts.evaluate((t) => [...t.tBodies[0].rows].map((row) => ({
    className: row.className, cells: [...row.cells].map((td) => td.textContent),
  })));
  const reportRows = verdictRows.filter((row) => row.className.startsWith('report'));
  assert.deepEqual(reportRows.map((row) => [row.cells[0], row.className]),
                   [['ivanov.txt', 'report right'], ['petrova.txt', 'report problems'], ['sidorov.txt', 'report problems'],
                    ['empty.txt', 'report unchecked']]);
  for (const row of reportRows) {
    const state = row.className.split(' ')[1];
    if (state === 'right') assert.match(row.cells[2], /^✓ /);
    if (state === 'problems' || state === 'unchecked') assert.match(row.cells[2], /^✗ /);
  }
  assert.ok(verdictRows.some((row) => row.className === 'findings' && /строка \d+: /.test(row.cells[0])));

  // The console says on stderr what it could not check; the page lists it.
  const expected = cryptolab(args, folder).toString().trimEnd();
  const empty = 'empty.txt: ' + execFileSync('sh', ['-c', `"${consolePath}" --check empty.txt 2>&1 | sed 's/^cryptolab: //'`],
                                             { cwd: folder, env: russian }).toString().trim().replace(/^empty\.txt: /, '');
  assert.match(empty, /пуст/);
  assert.equal(shown.split('\n').filter((line) => line !== empty).join('\n'), expected);
  assert.ok(shown.includes(empty));
  const sheet = await downloaded(page, () => button(page, 'Скачать ведомость CSV').click());
  assert.deepEqual(sheet.bytes, cryptolab(['--check', '--csv', '--roster', 'group.csv', '--require', 'des,rsa', ...reports], folder));
  // The workbook: in Calc, every cell of the sheet, Cyrillic names and
  // Russian verdicts as they are, the numbers numbers.
  const workbook = await downloaded(page, () => button(page, 'Скачать ведомость Excel').click());
  assert.equal(workbook.name, 'grades.xlsx');
  assert.equal(calcCells(workbook.bytes), sheet.bytes.toString().replace(/^\uFEFF/, '').replace(/\r\n/g, '\n'));
  // «Только ошибки»: the listing of --problems-only. Ticking it clears the
  // results of the check before, whose downloads go with them.
  assert.match(shown, /замечание: /);
  await page.getByRole('checkbox', { name: 'Только ошибки' }).check();
  assert.equal(await findings.textContent(), '');
  assert.equal(await button(page, 'Скачать ведомость CSV').isDisabled(), true);
  await page.evaluate(() => { document.getElementById('check-message').textContent = ''; });
  await button(page, 'Проверить').click();
  await page.waitForFunction(() => document.getElementById('check-message').textContent.includes(': верных — '));
  const problemsOnly = await findings.textContent();
  assert.equal(problemsOnly.split('\n').filter((line) => line !== empty).join('\n'),
               cryptolab(['--check', '--problems-only', '--roster', 'group.csv', '--require', 'des,rsa', ...reports], folder)
                 .toString().trimEnd());

  await page.getByRole('textbox', { name: 'Первый вариант' }).fill('22');
  await page.getByRole('textbox', { name: 'Последний вариант' }).fill('30');
  await button(page, 'Показать таблицу').click();
  assert.equal(await page.getByLabel('Таблица чисел').textContent(),
               cryptolab(['--table', '--variants', '22-30']).toString());
  const table = await downloaded(page, () => button(page, 'Скачать CSV').click());
  assert.deepEqual(table.bytes, cryptolab(['--table', '--csv', '--variants', '22-30']));
  assert.deepEqual(seen.requests, []);
  assert.deepEqual(seen.errors, []);
  await close();
});

test('it fits a laptop and a phone without sideways scrolling', async () => {
  for (const viewport of [{ width: 1366, height: 768 }, { width: 390, height: 844 }]) {
    const { page, close } = await openPage(viewport);
    for (const caption of ['DES', 'RSA', 'Эль-Гаммаля']) await button(page, caption).click();
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(widths[0] <= widths[1], `${viewport.width} px wide: the page is ${widths[0]} px`);
    const tap = await button(page, 'DES').boundingBox();
    assert.ok(tap.height >= 44 && tap.width >= 44, 'a button is large enough to tap');
    if (process.env.CRYPTOLAB_SCREENSHOTS) {
      mkdirSync(process.env.CRYPTOLAB_SCREENSHOTS, { recursive: true });
      await page.screenshot({ path: join(process.env.CRYPTOLAB_SCREENSHOTS, `page-${viewport.width}.png`),
                              fullPage: true });
    }
    await close();
  }
});

// The log scrolls sideways as one box on a phone and at a laptop's 200%
// zoom: scrolled to its end, the last cell of a DES row is in sight.
test('on a phone a DES row scrolls sideways to its last cell', async () => {
  for (const viewport of [{ width: 390, height: 844 }, { width: 683, height: 384 }]) {
    const { page, close } = await openPage(viewport);
    await button(page, 'DES').click();
    const seen = await page.evaluate(lastCellInSight);
    assert.ok(seen.scrolled > 0, `${viewport.width} px: the log does not scroll sideways (${JSON.stringify(seen)})`);
    assert.ok(seen.inSight, `${viewport.width} px: a row's last cell is out of sight (${JSON.stringify(seen)})`);
    await close();
  }
});

test('the variant is always the one the field shows: after a reload, after Back, a refill and the wheel', async () => {
  const { page, close } = await openPage();
  const field = page.getByRole('textbox', { name: 'Вариант', exact: true });
  const title = () => page.locator('#title-variant').textContent();
  // The browser refills a field without telling the page.
  await setVariant(page, 97);
  await button(page, 'RSA').click();
  await page.evaluate(() => { document.getElementById('variant').value = '101'; });
  await button(page, 'DES').click();
  assert.equal(await title(), '— вариант 101');
  assert.equal(await logText(page), cryptolab(['--variant', '97', 'rsa']).toString()
                                    + cryptolab(['--variant', '101', 'des']).toString());
  const saved = await downloaded(page, () => button(page, 'Сохранить').click());
  assert.equal(saved.name, 'protocol-101.txt');
  // The wheel over the focused field changes nothing.
  await field.focus();
  const box = await field.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, -200);
  await page.mouse.wheel(0, -200);
  assert.equal(await field.inputValue(), '101');
  // A reload, and Back from another page: whatever the field then shows is
  // what the title names and the next click works.
  for (const leave of [() => page.reload(), async () => { await page.goto('about:blank'); await page.goBack(); }]) {
    await setVariant(page, 97);
    await leave();
    await page.waitForSelector('body[data-ready=true]');
    const shown = await field.inputValue();
    assert.equal(await title(), `— вариант ${shown}`);
    const before = await logText(page);
    await button(page, 'RSA').click();
    const added = (await logText(page)).slice(before.length);
    assert.equal(added.split('\n')[0], `L=${shown}`);
  }
  await close();
});

test('Ctrl+Z takes back a click or an edit and the redo keys bring it back, in the log or on a button', async () => {
  const { page, close } = await openPage();
  await button(page, 'DES').click();
  await button(page, 'RSA').click();
  await page.keyboard.press('Control+z'); // the focus is on "RSA"
  assert.equal(await logText(page), cryptolab(['des']).toString());
  await page.keyboard.press('Control+Shift+z');
  assert.equal(await logText(page), cryptolab(['des', 'rsa']).toString());
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+y');
  assert.equal(await logText(page), cryptolab(['des', 'rsa']).toString());
  // An edit after the clicks goes first, then the click before it.
  await log(page).click();
  await page.keyboard.press('Control+Home');
  await page.keyboard.type('Иванов');
  assert.equal(await logText(page), 'Иванов' + cryptolab(['des', 'rsa']).toString());
  await page.keyboard.press('Control+z');
  assert.equal(await logText(page), cryptolab(['des', 'rsa']).toString());
  await page.keyboard.press('Control+z');
  assert.equal(await logText(page), cryptolab(['des']).toString());
  await button(page, 'Эль-Гаммаля').focus();
  await page.keyboard.press('Control+Shift+z');
  await page.keyboard.press('Control+Shift+z');
  assert.equal(await logText(page), 'Иванов' + cryptolab(['des', 'rsa']).toString());
  await close();
});

test('nothing is said to be done that was not: copying, a failed check, a failed table', async () => {
  const folder = join(work, 'done');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'ivanov.txt'), cryptolab(['--variant', '97', 'des', 'rsa', 'elgamal']));
  writeFileSync(join(folder, 'sidorov.txt'), cryptolab(['--variant', '99', 'des', 'rsa']));
  writeFileSync(join(folder, 'unreadable.txt'), Buffer.from([0, 1, 2, 3]));
  writeFileSync(join(folder, 'group.csv'), 'file,variant\nivanov.txt,97\nsidorov.txt,99\n');
  writeFileSync(join(folder, 'bad.csv'), 'name,student\nivanov.txt,97\n');

  // A clipboard that refuses: the page says how to copy instead.
  const refusing = await browser.newContext();
  await refusing.addInitScript(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
    document.execCommand = ((original) => (command, ...rest) =>
      (command === 'copy' ? false : original.call(document, command, ...rest)))(document.execCommand);
  });
  const refused = await refusing.newPage();
  await refused.goto(pageUrl);
  await refused.waitForSelector('body[data-ready=true]');
  await button(refused, 'DES').click();
  await button(refused, 'Копировать всё').click();
  await refused.waitForFunction(() => document.getElementById('student-message').textContent !== '');
  const said = await refused.locator('#student-message').textContent();
  assert.doesNotMatch(said, /скопирован\./);
  assert.match(said, /Ctrl\+C/);
  await refusing.close();

  const { page, close } = await openPage();
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await button(page, 'RSA').click();
  await button(page, 'Копировать всё').click();
  await page.waitForFunction(() => document.getElementById('student-message').textContent !== '');
  assert.equal(await page.locator('#student-message').textContent(), 'Протокол скопирован.');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), cryptolab(['rsa']).toString());

  // A good check, then one whose roster cannot be used: no findings and no
  // sheet are left of the first.
  await page.getByLabel('Отчёты', { exact: true }).setInputFiles(
    ['ivanov.txt', 'sidorov.txt', 'unreadable.txt'].map((name) => join(folder, name)));
  await page.getByLabel('Список группы', { exact: true }).setInputFiles(join(folder, 'group.csv'));
  await page.getByRole('textbox', { name: 'Обязательные протоколы' }).fill('des,rsa,elgamal');
  await button(page, 'Проверить').click();
  await page.getByRole('table', { name: 'Итоги проверки' }).waitFor({ state: 'visible' });
  assert.equal(await page.locator('#check-message').textContent(),
               '3 отчёта: верных — 1, с ошибками — 1, не проверено — 1.');
  assert.equal(await button(page, 'Скачать ведомость CSV').isEnabled(), true);
  await page.getByLabel('Список группы', { exact: true }).setInputFiles(join(folder, 'bad.csv'));
  await button(page, 'Проверить').click();
  await page.waitForFunction(() => document.getElementById('check-message').textContent.includes('bad.csv'));
  assert.equal(await page.locator('#findings').textContent(), '');
  // The roster's trouble as the console words it, in Russian.
  const consoleTrouble = execFileSync('sh', ['-c', `"${consolePath}" --check --roster bad.csv ivanov.txt 2>&1; true`],
                                      { cwd: folder, env: russian }).toString().trim().replace(/^cryptolab: /, '');
  assert.match(consoleTrouble, /^bad\.csv:1: в строке заголовков/);
  assert.equal(await page.locator('#check-message').textContent(), consoleTrouble);
  assert.equal(await button(page, 'Скачать ведомость CSV').isEnabled(), false);
  // An unknown required protocol is refused, as the console refuses it.
  await page.getByLabel('Список группы', { exact: true }).setInputFiles(join(folder, 'group.csv'));
  await page.getByRole('textbox', { name: 'Обязательные протоколы' }).fill('des,rsa,elgamak');
  await button(page, 'Проверить').click();
  await page.waitForFunction(() => document.getElementById('check-message').textContent.includes('elgamak'));
  assert.equal(await button(page, 'Скачать ведомость CSV').isEnabled(), false);

  // A table, then a range that is no range: the table goes.
  await button(page, 'Показать таблицу').click();
  assert.notEqual(await page.locator('#key-table').textContent(), '');
  await page.getByRole('textbox', { name: 'Последний вариант' }).fill('0x61');
  await button(page, 'Показать таблицу').click();
  assert.equal(await page.locator('#key-table').textContent(), '');
  await close();
});

test('the console\'s limits: a report over 1 GiB is refused unread; without WebAssembly one line says why', async () => {
  const folder = join(work, 'large');
  mkdirSync(folder, { recursive: true });
  const huge = join(folder, 'huge.txt');
  writeFileSync(huge, '');
  truncateSync(huge, 2 ** 30 + 1); // sparse: no gigabyte is written
  const { page, close } = await openPage();
  await page.getByLabel('Отчёты', { exact: true }).setInputFiles(huge);
  await button(page, 'Проверить').click();
  await page.getByRole('table', { name: 'Итоги проверки' }).waitFor({ state: 'visible' });
  assert.match(await page.getByLabel('Результат проверки').textContent(), /^huge\.txt: больше 1 ГиБ/);
  await close();

  const jitless = await chromium.launch({ executablePath: process.env.CRYPTOLAB_CHROMIUM || '/usr/bin/chromium',
                                          args: ['--no-sandbox', '--js-flags=--jitless'] });
  const plain = await jitless.newPage();
  await plain.goto(pageUrl);
  const line = plain.locator('#commands');
  await line.filter({ hasText: 'WebAssembly' }).waitFor();
  assert.match(await line.textContent(), /^Кнопки не работают: .*WebAssembly/);
  assert.equal(await plain.getByRole('button', { name: 'DES', exact: true }).count(), 0);
  await jitless.close();
});

test('on a phone no DES row is split and every verdict can be read', async () => {
  const folder = join(work, 'phone');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'a-report-with-a-rather-long-name-of-its-own.txt'),
                cryptolab(['des']).toString().replace(/^M2=237$/m, 'M2=238'));
  const { page, close } = await openPage({ width: 390, height: 844 });
  await button(page, 'DES').click();
  const rows = await page.evaluate(() => {
    const body = document.querySelector('#log .chunk > div > div');
    const lines = body.textContent.split('\n').length;
    const lineHeight = parseFloat(getComputedStyle(body).lineHeight);
    return { lines, shown: Math.round(body.getBoundingClientRect().height / lineHeight) };
  });
  assert.equal(rows.shown, rows.lines, 'each of the 109 lines is one line on the screen');
  await page.getByLabel('Отчёты', { exact: true }).setInputFiles(join(folder, 'a-report-with-a-rather-long-name-of-its-own.txt'));
  await button(page, 'Проверить').click();
  const verdicts = page.getByRole('table', { name: 'Итоги проверки' });
  await verdicts.waitFor({ state: 'visible' });
  const widths = await verdicts.evaluate((table) => [table.scrollWidth, table.parentElement.clientWidth]);
  assert.ok(widths[0] <= widths[1], `the verdicts scroll sideways: ${widths}`);
  await close();
});

test('a report named as a formula is text in the page\'s grade sheet, as in the console\'s', async () => {
  const folder = join(work, 'formulas');
  mkdirSync(folder, { recursive: true });
  const names = ['=1+2.txt', '@SUM(1+1).txt'];
  for (const name of names) writeFileSync(join(folder, name), cryptolab(['des']));
  const { page, close } = await openPage();
  await page.getByLabel('Отчёты', { exact: true }).setInputFiles(names.map((name) => join(folder, name)));
  await page.getByRole('textbox', { name: 'Обязательные протоколы' }).fill('');
  await button(page, 'Проверить').click();
  await page.getByRole('table', { name: 'Итоги проверки' }).waitFor({ state: 'visible' });
  const sheet = await downloaded(page, () => button(page, 'Скачать ведомость CSV').click());
  assert.deepEqual(sheet.bytes, cryptolab(['--check', '--csv', ...names], folder));
  assert.match(sheet.bytes.toString(), /^"'=1\+2\.txt",/m);
  // Variant 104's protocols with no variant given: the note names the
  // page's field, not the console's option.
  const listing = await page.getByLabel('Результат проверки').textContent();
  assert.match(listing, /в поле «Вариант для всех» или в списке группы/);
  assert.doesNotMatch(listing, /--variant/);
  await close();
});

test('documents: .docx, .odt and PDF read as the console reads them, damaged and protected ones each one trouble', async () => {
  const documents = resolve(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../../tests/documents');
  const folder = join(work, 'documents');
  mkdirSync(folder, { recursive: true });
  const names = [];
  for (const kind of ['log-right', 'report-right', 'report-digit', 'report-no-elgamal']) {
    for (const format of ['docx', 'odt', 'pdf']) {
      if (kind === 'log-right' && format === 'odt') continue;
      names.push(`${kind}.${format}`);
      writeFileSync(join(folder, `${kind}.${format}`), readFileSync(join(documents, `${kind}.${format}`)));
    }
  }
  writeFileSync(join(folder, 'cut.docx'), readFileSync(join(documents, 'report-right.docx')).subarray(0, 3000));
  writeFileSync(join(folder, 'binary.txt'), Buffer.from('M1=105\0\0'));
  // A document with an entry that unpacking would put outside its folder.
  execFileSync('python3', ['-c', 'import sys, zipfile\n'
    + 'src = zipfile.ZipFile(sys.argv[1])\n'
    + 'with zipfile.ZipFile(sys.argv[2], "w") as out:\n'
    + '    [out.writestr(n, src.read(n)) for n in src.namelist()]\n'
    + '    out.writestr("../x", b"")\n',
  join(documents, 'report-right.docx'), join(folder, 'outside.docx')]);
  // One compressed with LZMA, which neither reads.
  execFileSync('python3', ['-c', 'import sys, zipfile\n'
    + 'src = zipfile.ZipFile(sys.argv[1])\n'
    + 'with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_LZMA) as out:\n'
    + '    [out.writestr(n, src.read(n)) for n in src.namelist()]\n',
  join(documents, 'report-right.docx'), join(folder, 'lzma.docx')]);
  // PDFs the console cannot read either: one with a password, a scan, one cut short.
  for (const name of ['password.pdf', 'scan.pdf']) writeFileSync(join(folder, name), readFileSync(join(documents, name)));
  writeFileSync(join(folder, 'cut.pdf'), readFileSync(join(documents, 'report-right.pdf')).subarray(0, 2000));
  names.push('cut.docx', 'binary.txt', 'outside.docx', 'lzma.docx', 'password.pdf', 'scan.pdf', 'cut.pdf');
  const args = ['--check', '--require', 'des,rsa,elgamal', ...names];
  // The console's listing with its troubles in place, as the page lists them.
  // A PDF's words made lines by the console's own layout rule: the same
  // findings at the same lines.
  const expected = execFileSync('sh', ['-c', `"${consolePath}" "$@" 2>&1 | sed 's/^cryptolab: //'`, 'sh', ...args],
                                { cwd: folder, env: russian }).toString().trimEnd();
  assert.match(expected, /report-digit\.pdf:8: неверная строка/);
  assert.match(expected, /report-digit\.docx:8: неверная строка/);
  assert.match(expected, /cut\.docx: повреждённый документ/);
  assert.match(expected, /lzma\.docx: документ сжат методом LZMA/);

  const { page, seen, close } = await openPage();
  await page.getByLabel('Отчёты', { exact: true }).setInputFiles(names.map((name) => join(folder, name)));
  await page.getByRole('textbox', { name: 'Обязательные протоколы' }).fill('des,rsa,elgamal');
  await button(page, 'Проверить').click();
  await page.waitForFunction(() => document.getElementById('check-message').textContent.includes(': верных — '));
  assert.equal(await page.getByLabel('Результат проверки').textContent(), expected);

  // A document nested deeper than the browser's parser goes: the console
  // reads it, the page names the console and does not call it damaged.
  execFileSync('python3', ['-c', 'import re, sys, zipfile\n'
    + 'src = zipfile.ZipFile(sys.argv[1])\n'
    + 'with zipfile.ZipFile(sys.argv[2], "w") as out:\n'
    + '    for n in src.namelist():\n'
    + '        data = src.read(n)\n'
    + '        if n == "word/document.xml":\n'
    + '            data = data.replace(b"<w:body>", b"<w:body>" + b"<w:customXml>" * 5000, 1)\n'
    + '            data = data.replace(b"</w:body>", b"</w:customXml>" * 5000 + b"</w:body>", 1)\n'
    + '        out.writestr(n, data)\n',
  join(documents, 'report-right.docx'), join(folder, 'deep.docx')]);
  assert.match(execFileSync(consolePath, ['--check', 'deep.docx'], { cwd: folder }).toString(), /: right/);
  await page.getByLabel('Отчёты', { exact: true }).setInputFiles(join(folder, 'deep.docx'));
  await page.evaluate(() => { document.getElementById('check-message').textContent = ''; });
  await button(page, 'Проверить').click();
  await page.waitForFunction(() => document.getElementById('check-message').textContent.includes(': верных — '));
  assert.match(await page.getByLabel('Результат проверки').textContent(),
               /^deep\.docx: вложенность текста глубже, чем читает страница.*cryptolab --check$/);
  assert.deepEqual(seen.requests, []);
  assert.deepEqual(seen.errors, []);
  await close();
});

test('Moodle: the zip and the worksheet in, the console\'s filled-in worksheet out, byte for byte', async () => {
  const here = import.meta.dirname ?? new URL('.', import.meta.url).pathname;
  const course = join(work, 'moodle');
  execFileSync('python3', [resolve(here, '../../tests/moodle/course.py'), consolePath, resolve(here, '../../tests/documents'),
                           course]);
  const { page, seen, close } = await openPage();
  await page.getByLabel('Список группы', { exact: true }).setInputFiles(join(course, 'roster.csv'));
  await page.getByLabel('Ответы из Moodle').setInputFiles(join(course, 'submissions.zip'));
  for (const worksheet of ['worksheet-ru.csv', 'worksheet-en.csv']) {
    const filled = join(course, `filled-${worksheet}`);
    const listing = execFileSync('sh', ['-c', `"${consolePath}" "$@" 2>&1 | sed 's/^cryptolab: //'`, 'sh', '--check',
      '--require', 'des,rsa,elgamal', '--roster', 'roster.csv', '--moodle', worksheet, '--output', filled,
      'submissions.zip'], { cwd: course, env: russian }).toString().trimEnd();
    assert.match(listing, /Мария Орлова: работа не сдана/);
    await page.getByLabel('Ведомость оценивания').setInputFiles(join(course, worksheet));
    await page.evaluate(() => { document.getElementById('moodle-message').textContent = ''; });
    await button(page, 'Заполнить ведомость').click();
    await page.waitForFunction(() => document.getElementById('moodle-message').textContent.includes(': верных — '));
    assert.equal(await page.getByLabel('Итоги по ведомости Moodle').textContent(), listing);
    assert.match(await page.locator('#moodle-message').textContent(), /^6 отчётов: верных — 4, с ошибками — 2, не проверено — 0(; не сдано работ: \d+)?\./);
    const download = await downloaded(page, () => button(page, 'Скачать заполненную ведомость').click());
    assert.equal(download.name, worksheet.replace('.csv', '-заполненная.csv'));
    assert.ok(download.bytes.equals(readFileSync(filled)), `${worksheet}: the page's bytes differ from the console's`);
    // Another file chosen as the worksheet, without «Заполнить»: the filled
    // one is gone.
    await page.getByLabel('Ведомость оценивания').setInputFiles(join(course, 'roster.csv'));
    assert.equal(await button(page, 'Скачать заполненную ведомость').isDisabled(), true, worksheet);
    await page.getByLabel('Ведомость оценивания').setInputFiles(join(course, worksheet));
  }
  // A scale, a row the teacher has graded, and a report handed in twice
  // (the corrected one stored last, though its name sorts after): as the
  // console grades them, with and without replacing the teacher's grade.
  execFileSync('python3', ['-c', `
import re, sys, zipfile
course = sys.argv[1]
sheet = open(f'{course}/worksheet-en.csv', encoding='utf-8-sig').read()
sheet = sheet.replace('"Maximum grade"', 'Scale').replace(',10.00,', ',"2\\n3\\n4\\n5",')
sheet = re.sub(r'("Participant 104",[^\\n]*"Submitted for grading"),,', r'\\1,3,', sheet)
open(f'{course}/worksheet-scale.csv', 'w', encoding='utf-8-sig').write(sheet)
right = open(sys.argv[2], 'rb').read()
with zipfile.ZipFile(f'{course}/submissions.zip') as old, zipfile.ZipFile(f'{course}/versions.zip', 'w') as new:
    for info in old.infolist():
        new.writestr(info, old.read(info))
    folder = 'Иван Иванов_101_assignsubmission_file'
    new.writestr(zipfile.ZipInfo(f'{folder}/ЛР2_испр.txt', (2026, 12, 30, 12, 0, 0)), right)
    new.writestr(zipfile.ZipInfo(f'{folder}/ЛР2.txt', (2026, 12, 1, 12, 0, 0)), right.replace(b'\\nM2=238\\n', b'\\nM2=9\\n'))
`, course, resolve(here, '../../tests/documents/log-right.txt')]);
  await page.getByLabel('Ответы из Moodle').setInputFiles(join(course, 'versions.zip'));
  await page.getByLabel('Ведомость оценивания').setInputFiles(join(course, 'worksheet-scale.csv'));
  await page.getByLabel('Шкала').fill('2,3,4,5');
  for (const replace of [false, true]) {
    const filled = join(course, `filled-scale-${replace}.csv`);
    const listing = execFileSync('sh', ['-c', `"${consolePath}" "$@" 2>&1 | sed 's/^cryptolab: //'`, 'sh', '--check',
      '--require', 'des,rsa,elgamal', '--roster', 'roster.csv', '--scale', '2,3,4,5', ...(replace ? ['--replace-grades'] : []),
      '--moodle', 'worksheet-scale.csv', '--output', filled, 'versions.zip'], { cwd: course, env: russian }).toString().trimEnd();
    assert.match(listing, replace ? /Moodle сохранил его последним/ : /уже есть оценка или отзыв/);
    await page.getByLabel('Заменять выставленные оценки и отзывы').setChecked(replace);
    await button(page, 'Заполнить ведомость').click();
    await page.waitForFunction(() => document.getElementById('moodle-message').textContent.includes(': верных — '));
    assert.equal(await page.getByLabel('Итоги по ведомости Moodle').textContent(), listing);
    const download = await downloaded(page, () => button(page, 'Скачать заполненную ведомость').click());
    assert.ok(download.bytes.equals(readFileSync(filled)), `replace ${replace}: the page's bytes differ from the console's`);
  }
  await page.getByLabel('Шкала').fill('5');
  await button(page, 'Заполнить ведомость').click();
  await page.waitForFunction(() => document.getElementById('moodle-message').textContent.includes('не шкала'));
  assert.equal(await page.getByLabel('Шкала').getAttribute('aria-invalid'), 'true');
  await page.getByLabel('Шкала').fill('');

  // A zip that is no Moodle's: one message, nothing to download.
  await page.getByLabel('Ответы из Moodle').setInputFiles(join(resolve(here, '../../tests/documents'), 'report-right.docx'));
  await button(page, 'Заполнить ведомость').click();
  await page.waitForFunction(() => document.getElementById('moodle-message').textContent.startsWith('report-right.docx'));
  assert.match(await page.locator('#moodle-message').textContent(), /не архив ответов из Moodle/);
  assert.equal(await button(page, 'Скачать заполненную ведомость').isDisabled(), true);
  assert.deepEqual(seen.requests, []);
  assert.deepEqual(seen.errors, []);
  await close();
});
