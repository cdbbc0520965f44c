// cryptolab.html in Debian's Firefox ESR, driven over WebDriver BiDi with
// puppeteer-core (which downloads no browser): clicks equal the console's
// lines, and after a reload, when Firefox refills the variant's field, the
// title and the next click follow what the field shows.
//   CRYPTOLAB_PAGE=build-web/cryptolab.html CRYPTOLAB_CONSOLE=build/cryptolab node --test web/test/
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { lastCellInSight } from '../test-support.mjs';

const pageUrl = pathToFileURL(resolve(process.env.CRYPTOLAB_PAGE)).href;
const cryptolab = (args) => execFileSync(resolve(process.env.CRYPTOLAB_CONSOLE), args).toString();

let browser;
before(async () => {
  browser = await puppeteer.launch({ browser: 'firefox', headless: true,
                                     executablePath: process.env.CRYPTOLAB_FIREFOX || '/usr/bin/firefox-esr' });
});
after(async () => browser?.close());

async function openPage() {
  const page = await browser.newPage();
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready=true]');
  return page;
}
const press = (page, name) => page.locator(`::-p-aria([name="${name}"][role="button"])`).click();
const logText = (page) => page.evaluate(() => window.cryptolabLogText());

test('in Firefox, clicks append what the console prints', async () => {
  const page = await openPage();
  for (const name of ['DES', 'RSA', 'Эль-Гаммаля']) await press(page, name);
  assert.equal(await logText(page), cryptolab(['des', 'rsa', 'elgamal']));
  await page.close();
});

test('in Firefox, after a reload the title and the clicks follow the field', async () => {
  const page = await openPage();
  const field = page.locator('::-p-aria([name="Вариант"][role="textbox"])');
  await field.fill('97');
  await page.keyboard.press('Tab');
  await press(page, 'RSA');
  assert.equal(await logText(page), cryptolab(['--variant', '97', 'rsa']));
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  const shown = await page.$eval('#variant', (input) => input.value);
  assert.equal(await page.$eval('#title-variant', (title) => title.textContent), `— вариант ${shown}`);
  await press(page, 'RSA');
  assert.equal(await logText(page), cryptolab(['--variant', shown, 'rsa']));
  await page.close();
});

test('in Firefox, an emptied log saves as nothing, and text put in is saved as it was', async () => {
  const page = await openPage();
  await press(page, 'RSA');
  await page.click('#log');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  assert.equal(await logText(page), '');
  // Text with line breaks and an empty last line, as a paste puts it.
  const pasted = cryptolab(['rsa']);
  await page.evaluate((text) => document.execCommand('insertText', false, text), pasted);
  assert.equal(await logText(page), pasted);
  await page.close();
});

test('in Firefox, on a phone a DES row scrolls sideways to its last cell', async () => {
  const page = await openPage();
  await page.setViewport({ width: 390, height: 844 });
  await press(page, 'DES');
  const seen = await page.evaluate(lastCellInSight);
  assert.ok(seen.scrolled > 0, `the log does not scroll sideways (${JSON.stringify(seen)})`);
  assert.ok(seen.inSight, `a row's last cell is out of sight (${JSON.stringify(seen)})`);
  await page.close();
});

test('in Firefox, a .docx and an .odt are read as in Chromium', async () => {
  const documents = resolve(new URL('.', import.meta.url).pathname, '../../tests/documents');
  const page = await openPage();
  const input = await page.$('#reports');
  await input.uploadFile(resolve(documents, 'report-digit.docx'), resolve(documents, 'report-right.odt'));
  await page.locator('::-p-aria([name="Проверить"][role="button"])').click();
  await page.waitForFunction(() => document.getElementById('check-message').textContent.includes(': верных — '));
  const shown = await page.$eval('#findings', (findings) => findings.textContent);
  assert.match(shown, /^report-digit\.docx:8: .*«M2=239»$/m);
  assert.match(shown, /^report-right\.odt: .*105.*: верно$/m);
  await page.close();
});

test('in Firefox, Moodle\'s zip and worksheet give the filled-in worksheet', async () => {
  const here = new URL('.', import.meta.url).pathname;
  const course = execFileSync('mktemp', ['-d']).toString().trim();
  execFileSync('python3', [resolve(here, '../../tests/moodle/course.py'), resolve(process.env.CRYPTOLAB_CONSOLE),
                           resolve(here, '../../tests/documents'), course]);
  const page = await openPage();
  await (await page.$('#moodle-zip')).uploadFile(resolve(course, 'submissions.zip'));
  await (await page.$('#moodle-worksheet')).uploadFile(resolve(course, 'worksheet-en.csv'));
  await press(page, 'Заполнить ведомость');
  await page.waitForFunction(() => document.getElementById('moodle-message').textContent.includes(': верных — '));
  const shown = await page.$eval('#moodle-findings', (findings) => findings.textContent);
  assert.match(shown, /^Пётр Петров_102_assignsubmission_file\/ЛР2\.odt:8: .*«M2=239»$/m);
  assert.match(shown, /^worksheet-en\.csv:6: Мария Орлова: работа не сдана$/m);
  // A PDF read with pdf.js, as the console reads it with poppler.
  assert.match(shown, /^Анна Смирнова_103_assignsubmission_file\/отчёт\.pdf: нет протокола «Эль-Гаммаля», а он обязателен$/m);
  assert.equal(await page.$eval('#moodle-download', (button) => button.disabled), false);
  await page.close();
  execFileSync('rm', ['-rf', course]);
});
