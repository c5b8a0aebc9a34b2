// Reads what `zdrtool d` printed back into the fields it shows: the title, NextFree,
// the table size it assumes, IndexPos and the master index size, one row per entry,
// and the closing count. Every byte of the listing has to fit its place, so a listing
// that differs in any way from the expected form is an error, not a partial result.
'use strict';

const PROMPT = '[ENTER to continue]';
// The six head lines count towards the first screen; a prompt follows every 24th line.
const HEAD_LINES = 6;
const SCREEN_LINES = 24;
const NUMBER = / *-?[0-9]+/;

function fail(message, line) {
  throw new Error(`listing: ${message}: ${JSON.stringify(line)}`);
}

// A number right-aligned in 10 columns.
function column10(text, line) {
  if (text.length !== 10 || !new RegExp(`^${NUMBER.source}$`).test(text)) {
    fail('not a number in 10 columns', line);
  }
  return Number(text.trim());
}

function match(line, pattern, what) {
  const found = pattern.exec(line);
  if (!found) fail(`not ${what}`, line);
  return found;
}

// Whether a prompt stands in front of the line that follows entry `n` (0: none yet).
function promptAfter(n) {
  return (HEAD_LINES + n) % SCREEN_LINES === 0;
}

function withoutPrompt(line, expected) {
  if (expected) {
    if (!line.startsWith(PROMPT)) fail('no page prompt in front', line);
    return line.slice(PROMPT.length);
  }
  if (line.includes(PROMPT)) fail('a page prompt where none belongs', line);
  return line;
}

// An entry line: Name in 10 columns, Ext, six blanks, Offset and Size in 10 columns
// with three blanks between them.
function parseEntry(line) {
  const found = match(line, /^(.{10})(.*) {6}(.{10}) {3}(.{10})$/s, 'an entry line');
  const name = found[1].replace(/ +$/, '');
  return {
    name,
    ext: found[2],
    offset: column10(found[3], line),
    size: column10(found[4], line),
  };
}

// `out` is the listing's bytes (a Buffer); texts come back as latin1 strings, one
// character per byte.
function parseListing(out) {
  const text = out.toString('latin1');
  if (!text.endsWith('\r\n')) fail('does not end with CR LF', text.slice(-40));
  const lines = text.slice(0, -2).split('\r\n');
  if (lines.length < 8) fail('too few lines', text);
  const head = lines.slice(0, HEAD_LINES);
  const tail = lines.slice(-2);
  const entryLines = lines.slice(HEAD_LINES, -2);

  if (head[0] !== '' || head[4] !== '') fail('no empty line around the head', head.join('|'));
  const title = match(head[1], /^ {3}Title: (.*)$/s, 'the title line')[1];
  const nextFree = Number(match(head[2], /^NextFree: (-?[0-9]+)$/, 'the NextFree line')[1]);
  const rows = Number(
    match(head[3], /^Assuming an ([0-9]+) record index table\.$/, 'the table line')[1]);
  const table = match(head[5], /^Index table {8}(.{10}) {3}(.{10})$/s, 'the index table line');

  const entries = entryLines.map((line, i) => parseEntry(withoutPrompt(line, promptAfter(i))));
  const closing = withoutPrompt(tail[0], promptAfter(entryLines.length));
  if (closing !== '') fail('no empty line before the count', tail[0]);
  const count = Number(match(tail[1], /^([0-9]+) file\(s\) in ZDRfile\.$/, 'the count line')[1]);

  return {
    title,
    nextFree,
    rows,
    indexPos: column10(table[1], head[5]),
    indexSize: column10(table[2], head[5]),
    entries,
    count,
  };
}

module.exports = { parseListing };
