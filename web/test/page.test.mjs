// cryptolab.html in the system's Chromium, used as a person would: controls
// found by their role and name, clicked and typed into, files chosen and
// downloaded; every text compared with what the console prints for the same.
//   CRYPTOLAB_PAGE=build-web/cryptolab.html CRYPTOLAB_CONSOLE=build/cryptolab node --test web/test/
// CRYPTOLAB_SCREENSHOTS=DIR keeps the page's pictures at both sizes there.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const pageUrl = pathToFileURL(resolve(process.env.CRYPTOLAB_PAGE)).href;
const consolePath = resolve(process.env.CRYPTOLAB_CONSOLE);
const work = mkdtempSync(join(tmpdir(), 'cryptolab-web-'));

// What `cryptolab ARGS...` prints, as bytes; its exit code may be a verdict.
function cryptolab(args, cwd = work) {
  try {
    return execFileSync(consolePath, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    if (error.status === 1 || error.status === 2) return error.stdout;
    throw error;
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
  assert.deepEqual(names.slice(0, 8),
                   ['DES', 'RSA', 'Эль-Гаммаля', 'Вариант', 'Сохранить', 'Кодировка файла', 'Копировать всё', 'Отчёты']);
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
    assert.match(await page.locator('#variant-message').textContent(), /Вариант — целое число от -42 до 9242/, wrong);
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

test('the teacher\'s check and key table are the console\'s', async () => {
  const folder = join(work, 'reports');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'ivanov.txt'), cryptolab(['--variant', '97', 'des', 'rsa', 'elgamal']));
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
  await findings.waitFor({ state: 'visible' }); // once the files are read and checked
  const shown = await findings.textContent();
  // The console says on stderr what it could not check; the page lists it.
  const expected = cryptolab(args, folder).toString().trimEnd();
  assert.equal(shown.split('\n').filter((line) => line !== 'empty.txt: is empty').join('\n'), expected);
  assert.ok(shown.includes('empty.txt: is empty'));
  const sheet = await downloaded(page, () => button(page, 'Скачать ведомость CSV').click());
  assert.deepEqual(sheet.bytes, cryptolab(['--check', '--csv', '--roster', 'group.csv', '--require', 'des,rsa', ...reports], folder));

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
