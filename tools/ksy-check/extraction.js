// `zdrtool x` against the definition: asked for an entry's name, zdrtool must report
// every row of that name in order and leave the last one's bytes, exactly the
// definition's data, in the file; a row whose data the definition cannot reach must
// be a short read (100) for zdrtool too.
'use strict';

const fs = require('fs');
const path = require('path');
const { latin1 } = require('./comparison');
const { runTool } = require('./tool');

const FAILURE_LINE = /^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/;

// The name that asks for an entry: Name.Ext, or the Ext alone when the Name is empty
// (a file name without a dot is stored that way).
function requestFor(name, ext) {
  if (name === '' && ext === '') throw new Error('no name to ask for: neither Name nor Ext');
  if (`${name}${ext}`.includes('\0')) throw new Error('no name to ask for: a NUL byte');
  return name === '' ? ext : `${name}.${ext}`;
}

// The lines x prints for `request`, and the row whose bytes it leaves (none when it
// meets a row without data first and stops there).
function expectedRun(index, request, name, ext, library) {
  const lines = [`extracting ${request} from ${library}...`];
  const inUse = index.rows.slice(0, index.entriesInUse);
  let last = null;
  for (const [i, row] of inUse.entries()) {
    if (latin1(row.name.text) !== name || latin1(row.ext.text) !== ext) continue;
    lines.push(`found at #${i + 1}: writing into file...`);
    if (row.data == null) return { lines, last: null };
    last = row;
  }
  return { lines, last };
}

function differFrom(written, data) {
  let at = 0;
  while (at < written.length && at < data.length && written[at] === data[at]) ++at;
  return `the file written (${written.length} bytes) and the definition's data ` +
    `(${data.length} bytes) differ from byte ${at} on`;
}

// Entry n of the library `library` in `dir`, extracted in a directory of its own.
function compareExtract(comparison, tool, dir, library, indexPos, index, n) {
  const row = index.rows[n - 1];
  const name = latin1(row.name.text);
  const ext = latin1(row.ext.text);
  const request = requestFor(name, ext);
  const archive = path.join('..', library);
  const outDir = fs.mkdtempSync(path.join(dir, 'x-'));
  const run = runTool(tool, outDir, ['x', archive, String(indexPos), request]);
  const { lines, last } = expectedRun(index, request, name, ext, archive);
  const printed = run.out.toString('latin1').split('\r\n');

  if (last === null) {
    comparison.equal(`x ${request}: exit status`, run.status, 100);
    comparison.equal(`x ${request}: lines`, printed.slice(0, lines.length).join('|'),
      lines.join('|'));
    comparison.fact(`x ${request}: no short-read line at the end`,
      printed.length === lines.length + 2 && FAILURE_LINE.test(printed[lines.length]));
    return;
  }
  comparison.equal(`x ${request}: exit status`, run.status, 0);
  comparison.equal(`x ${request}: lines`, printed.join('|'), [...lines, ''].join('|'));
  comparison.equal(`x ${request}: files written`, fs.readdirSync(outDir).join('|'), request);
  const written = fs.readFileSync(path.join(outDir, request));
  const data = Buffer.from(last.data);
  ++comparison.files;
  comparison.bytes += written.length;
  comparison.fact(`x ${request}: ${differFrom(written, data)}`, written.equals(data));
}

module.exports = { compareExtract };
