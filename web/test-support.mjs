// Functions the browser tests (web/test/) run inside the page, shared by
// both; kept outside that folder, where every file is taken for tests.

// In the page: the log scrolled as far right as it goes, how far it moved
// and whether the last character of DES's message row is inside its box.
export function lastCellInSight() {
  const log = document.getElementById('log');
  log.scrollLeft = log.scrollWidth;
  const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
  const text = walker.nextNode();
  const row = text.data.split('\n')[9]; // the message's row, 96 characters
  const start = text.data.split('\n').slice(0, 9).join('\n').length + 1;
  const range = document.createRange();
  range.setStart(text, start + row.length - 1);
  range.setEnd(text, start + row.length);
  const cell = range.getBoundingClientRect(), box = log.getBoundingClientRect();
  return { scrolled: log.scrollLeft, inSight: cell.right <= box.right && cell.left >= box.left,
           cell: cell.right, box: box.right };
}
