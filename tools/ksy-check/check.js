// Checks the Kaitai Struct definition of the library format against zdrtool itself:
// every library here is made by zdrtool and parsed with the definition, every field
// that zdrtool prints must equal what the parser reads, and each entry's bytes must
// equal what `zdrtool x` writes.
//   node check.js --tool ZDRTOOL --ksy DEFINITION
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { Comparison, latin1 } = require('./comparison');
const { compileDefinition, parseLibrary } = require('./definition');
const { compareExtract } = require('./extraction');
const { LIBRARIES, INDEX_SIZE } = require('./libraries');
const { parseListing } = require('./listing');
const { runTool } = require('./tool');

const USAGE = 'usage: node check.js --tool ZDRTOOL --ksy DEFINITION';

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!['--tool', '--ksy'].includes(argv[i]) || argv[i + 1] === undefined) {
      throw new Error(USAGE);
    }
    options[argv[i].slice(2)] = path.resolve(argv[i + 1]);
  }
  if (!options.tool || !options.ksy) throw new Error(USAGE);
  return options;
}

// What `zdrtool d` printed against the parsed master index, field by field.
function compareListing(comparison, listing, index, indexPos) {
  comparison.equal('Title', listing.title, latin1(index.title.text));
  comparison.equal('NextFree', listing.nextFree, index.nextFree);
  comparison.equal('rows in the table', listing.rows, index.rows.length);
  comparison.equal('IndexPos', listing.indexPos, indexPos);
  comparison.equal('master index size', listing.indexSize, index._io.size);
  comparison.equal('FileCount', listing.count, index.fileCount);
  comparison.equal('entries listed', listing.entries.length, index.entriesInUse);
  listing.entries.forEach((entry, i) => {
    const row = index.rows[i];
    comparison.equal(`entry ${i + 1} Name`, entry.name, latin1(row.name.text));
    comparison.equal(`entry ${i + 1} Ext`, entry.ext, latin1(row.ext.text));
    comparison.equal(`entry ${i + 1} Offset`, entry.offset, row.offset);
    comparison.equal(`entry ${i + 1} Size`, entry.size, row.size);
  });
}

// What the parse itself must show: a record of exactly its size, the entries the
// library was made with, and no data for the rows made damaged on purpose.
function compareParse(comparison, index, plan) {
  comparison.fact(`the master index record ends ${index._io.pos} bytes after IndexPos, ` +
    `not ${INDEX_SIZE}`, index._io.isEof());
  comparison.expect('entries', index.entriesInUse, plan.entries);
  comparison.attempt('reading the entries\' data', () => {
    const damaged = index.rows.slice(0, index.entriesInUse).filter((row) => row.data == null);
    comparison.expect('entries without data', damaged.length, plan.damaged || 0);
    comparison.damaged = damaged.length;
  });
}

// One library: made in a directory of its own, parsed, listed, shown and extracted.
// Returns the number of entries the definition found in use.
function checkLibrary(comparison, tool, work, plan, Parser) {
  const dir = fs.mkdtempSync(path.join(work, 'lib-'));
  const library = plan.make(tool, dir);
  const bytes = fs.readFileSync(path.join(dir, library));
  const position = String(plan.indexPos);
  const index = comparison.attempt(`parsing the master index (${INDEX_SIZE} bytes at IndexPos)`,
    () => parseLibrary(Parser, bytes, plan.indexPos).masterIndex);
  if (index === undefined) return 0;
  compareParse(comparison, index, plan);
  if (plan.check) comparison.differences.push(...plan.check(bytes));

  const list = runTool(tool, dir, ['d', library, position]);
  comparison.equal('d: exit status', list.status, 0);
  comparison.attempt('d', () => compareListing(comparison, parseListing(list.out), index,
    plan.indexPos));
  // "/(C)" shows the banner that zdrtool gives every master index it makes.
  const banner = runTool(tool, dir, ['/(C)', library, position]);
  comparison.equal('Banner (as /(C) shows it)', banner.out.toString('latin1'),
    latin1(index.banner.text));
  for (let n = 1; n <= index.entriesInUse; ++n) {
    comparison.attempt(`x of entry ${n}`,
      () => compareExtract(comparison, tool, dir, library, plan.indexPos, index, n));
  }
  return index.entriesInUse;
}

const SHOWN_DIFFERENCES = 8;

const plural = (count, one, many) => `${count} ${count === 1 ? one : many}`;

// One line for the library, and under a failing one its first differences.
function report(label, comparison, entries) {
  const { fields, files, bytes, damaged, differences } = comparison;
  if (differences.length === 0) {
    const withoutData = damaged === 0 ? '' :
      `; ${plural(damaged, 'damaged entry', 'damaged entries')} without data, a short read for x`;
    console.log(`ksy-check: ok   ${label}: ${plural(entries, 'entry', 'entries')}, ` +
      `${fields} fields equal, ${plural(files, 'file', 'files')} of x (${bytes} bytes) ` +
      `equal to the entries' data${withoutData}`);
    return true;
  }
  console.log(`ksy-check: FAIL ${label}: ${plural(differences.length, 'difference',
    'differences')} (${fields} fields compared)`);
  for (const difference of differences.slice(0, SHOWN_DIFFERENCES)) {
    console.log(`    ${difference}`);
  }
  if (differences.length > SHOWN_DIFFERENCES) {
    console.log(`    ... and ${differences.length - SHOWN_DIFFERENCES} more`);
  }
  return false;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const { Parser, version } = await compileDefinition(options.ksy);
  console.log(`ksy-check: ${options.ksy} compiled with kaitai-struct-compiler ${version}, ` +
    `checked against ${options.tool}`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zdr-ksy-check-'));
  let passed = 0;
  try {
    for (const plan of LIBRARIES) {
      const comparison = new Comparison();
      const entries = comparison.attempt('stopped',
        () => checkLibrary(comparison, options.tool, work, plan, Parser));
      if (report(plan.label, comparison, entries)) ++passed;
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  const failed = LIBRARIES.length - passed;
  console.log(`ksy-check: ${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

main().then((status) => { process.exitCode = status; }, (error) => {
  console.error(`ksy-check: ${error && error.message ? error.message : error}`);
  process.exitCode = 1;
});
