// The page's figures in the system's Chromium, each the median of several
// runs, beside its yardstick:
//   node web/bench.mjs build-web/cryptolab.html build/cryptolab
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const [pagePath, consolePath] = process.argv.slice(2).map((path) => resolve(path));
const runs = Number(process.env.CRYPTOLAB_BENCH_RUNS || 9);
const work = mkdtempSync(join(tmpdir(), 'cryptolab-bench-'));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const line = (what, figure, yardstick, ratio, target) =>
  console.log(`${what.padEnd(44)} ${figure.padStart(12)}   ${yardstick}   ratio ${ratio}${target ? ` (target ${target})` : ''}`);

const browser = await chromium.launch({ executablePath: process.env.CRYPTOLAB_CHROMIUM || '/usr/bin/chromium',
                                        args: ['--no-sandbox'] });

// The file's size, and the time from opening it to the first click possible
// against opening inert text of the same size.
const size = statSync(pagePath).size;
const inert = join(work, 'inert.html');
writeFileSync(inert, '<!DOCTYPE html><meta charset="utf-8"><pre>' + 'x'.repeat(size - 60) + '</pre>');
// Both as the page's own clock gives them from the start of navigation: the
// moment the buttons work, and the end of the inert page's load.
async function opening(url, ready) {
  const times = [];
  for (let k = 0; k < runs; ++k) {
    const page = await browser.newPage();
    await page.goto(url, { waitUntil: 'load' });
    if (ready) {
      await page.waitForSelector('body[data-ready=true]');
      times.push(Number(await page.evaluate(() => document.body.dataset.readyAt)));
    } else {
      times.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    }
    await page.close();
  }
  return median(times);
}
const open = await opening(pathToFileURL(pagePath).href, true);
const openInert = await opening(pathToFileURL(inert).href, false);
console.log(`${'cryptolab.html'.padEnd(44)} ${`${(size / 1024).toFixed(0)} KB`.padStart(12)}   (target 300 KB)`);
line('opening it until a click is possible', `${open.toFixed(1)} ms`, `inert text of its size: ${openInert.toFixed(1)} ms`,
     (open / openInert).toFixed(2), '1.5');

// 1,000 DES clicks on the libraries in the page, against the native core
// (core_bench's figure for a DES click into a log that keeps its lines).
const page = await browser.newPage();
await page.goto(pathToFileURL(pagePath).href);
await page.waitForSelector('body[data-ready=true]');
const clicks = await page.evaluate((runs) => {
  const times = [];
  for (let r = 0; r < runs; ++r) {
    const session = new window.cryptolab.Session();
    const start = performance.now();
    for (let k = 0; k < 1000; ++k) session.run(0, 104, false);
    times.push(performance.now() - start);
    session.delete();
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}, runs);
console.log(`${'1,000 DES clicks in the page'.padEnd(44)} ${`${clicks.toFixed(1)} ms`.padStart(12)}   `
            + '(core_bench below: click<VectorLog>/0 is one native click)');

// Checking 1,000 reports in the page against the console checking the same.
const names = [];
for (let variant = 1; variant <= 1000; ++variant) {
  const name = join(work, `${variant}.txt`);
  writeFileSync(name, execFileSync(consolePath, ['--variant', String(variant), 'des', 'rsa', 'elgamal']));
  names.push(name);
}
const files = names.map((name) => ({ name, text: readFileSync(name, 'utf8') }));
const checking = await page.evaluate(({ files, runs }) => {
  const reports = files.map(({ name, text }) => ({ name, bytes: new TextEncoder().encode(text) }));
  const times = [];
  for (let r = 0; r < runs; ++r) {
    const start = performance.now();
    window.cryptolab.checkReports(reports, null, [], null, false);
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}, { files, runs });
const consoleTimes = [];
for (let r = 0; r < runs; ++r) {
  const start = performance.now();
  execFileSync(consolePath, ['--check', ...names]);
  consoleTimes.push(performance.now() - start);
}
const consoleCheck = median(consoleTimes);
line('checking 1,000 reports in the page', `${checking.toFixed(1)} ms`, `cryptolab --check: ${consoleCheck.toFixed(1)} ms`,
     (checking / consoleCheck).toFixed(2), '2');

// 300 reports of every kind a student hands in: a hundred as text, a
// hundred .docx and a hundred .odt, the documents read as the page reads
// them (unzipped, parsed), against the console.
const documentsFolder = resolve(consolePath, '../../tests/documents');
const mixed = [];
for (let k = 0; k < 100; ++k) {
  mixed.push(names[k]);
  for (const source of ['report-right.docx', 'report-right.odt']) {
    const name = join(work, `${k}-${source}`);
    writeFileSync(name, readFileSync(join(documentsFolder, source)));
    mixed.push(name);
  }
}
const mixedFiles = mixed.map((name) => ({ name, bytes: [...readFileSync(name)] }));
const mixedChecking = await page.evaluate(async ({ files, runs }) => {
  const times = [];
  for (let r = 0; r < runs; ++r) {
    const start = performance.now();
    const reports = [];
    for (const { name, bytes } of files) {
      const read = await officeDocuments.report(window.cryptolab, new Uint8Array(bytes));
      reports.push(read.trouble ? { name, bytes: new Uint8Array(0), trouble: read.trouble }
        : { name, bytes: read.bytes, document: read.document });
    }
    window.cryptolab.checkReports(reports, null, [], null, false);
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}, { files: mixedFiles, runs });
const mixedConsole = [];
for (let r = 0; r < runs; ++r) {
  const start = performance.now();
  try { execFileSync(consolePath, ['--check', ...mixed]); } catch { /* problems are an exit status */ }
  mixedConsole.push(performance.now() - start);
}
line('checking 300 text, .docx and .odt reports', `${mixedChecking.toFixed(1)} ms`,
     `cryptolab --check: ${median(mixedConsole).toFixed(1)} ms`, (mixedChecking / median(mixedConsole)).toFixed(2), '3');
// A DES click, from the click to the next frame that shows it, with one
// protocol in the log and with a thousand: each click lays out only its own
// lines. And what the log's lines cost: the resident memory of the browser's
// processes (all descendants of this one), per line added.
function browserKiB() {
  const children = new Map();
  for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(parent, [...(children.get(parent) || []), Number(entry)]);
    } catch { /* gone meanwhile */ }
  }
  let kib = 0;
  const visit = (pid) => {
    for (const child of children.get(pid) || []) {
      try { kib += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${child}/status`, 'utf8'))?.[1] || 0); } catch { /* gone */ }
      visit(child);
    }
  };
  visit(process.pid);
  return kib;
}
const clickPage = await browser.newPage();
await clickPage.goto(pathToFileURL(pagePath).href);
await clickPage.waitForSelector('body[data-ready=true]');
const clickToFrame = () => clickPage.evaluate(() => new Promise((done) => {
  const des = document.querySelector('#commands button');
  const start = performance.now();
  des.click();
  requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
}));
const clicksAt = async () => {
  const times = [];
  for (let k = 0; k < Math.max(runs, 9); ++k) times.push(await clickToFrame());
  return median(times);
};
// The log keeps its blocks, one a click, in chunks of a few dozen.
const protocols = () => clickPage.evaluate(() => document.querySelectorAll('#log > .chunk > div').length);
const collect = async () => {
  const session = await clickPage.context().newCDPSession(clickPage);
  await session.send('HeapProfiler.collectGarbage');
  await session.detach();
};
await clickToFrame();
await collect();
const firstKiB = browserKiB();
const firstProtocols = await protocols();
const first = await clicksAt();
await clickPage.evaluate((n) => { const des = document.querySelector('#commands button'); for (let k = 0; k < n; ++k) des.click(); },
                         1000 - await protocols());
await clickToFrame();
const atThousand = await clicksAt();
await collect();
const lines = (await protocols() - firstProtocols) * 109;
const perLine = ((browserKiB() - firstKiB) * 1024) / lines;
line('a DES click to the next frame, 1,000 in the log', `${atThousand.toFixed(1)} ms`, `with 1: ${first.toFixed(1)} ms`,
     (atThousand / first).toFixed(2), '2');
console.log(`${'the log\'s memory per line (the browser\'s RSS)'.padEnd(44)} ${`${perLine.toFixed(0)} B`.padStart(12)}   `
            + '(window_bench above: bytes/line; target 2x of it)');
await clickPage.evaluate((n) => { const des = document.querySelector('#commands button'); for (let k = 0; k < n; ++k) des.click(); },
                         10000 - await protocols());
await clickToFrame();
const atTenThousand = await clicksAt();
line('a DES click to the next frame, 10,000 in the log', `${atTenThousand.toFixed(1)} ms`, `with 1: ${first.toFixed(1)} ms`,
     (atTenThousand / first).toFixed(2), '2');
await browser.close();
