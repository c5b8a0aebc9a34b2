// The libraries the check parses, each made by the built zdrtool itself in a directory
// of its own: the README's example, one behind other bytes, a full table, one with an
// empty entry, and two damaged copies that zdrtool must read as the definition does.
'use strict';

const fs = require('fs');
const path = require('path');
const { runToolOk } = require('./tool');

const INDEX_SIZE = 2437;
const ROW_SIZE = 21;
const TITLE_LENGTH_AT = 256;
const FILE_COUNT_AT = 327;
const ROWS_AT = 337;
const OFFSET_IN_ROW = 13;
const SIZE_IN_ROW = 17;

// Bytes that differ from file to file and run through every value, so a shifted or
// swapped stored file never compares equal by chance.
function fileBytes(seed, size) {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; ++i) bytes[i] = (seed * 7 + i * 31 + (i >> 8)) & 0xff;
  return bytes;
}

function writeFiles(dir, files) {
  files.forEach(([name, size], i) => {
    fs.writeFileSync(path.join(dir, name), fileBytes(i + 1, size));
  });
}

// The field of row `n` (1 to 100) at `inRow`, in a master index at `indexPos`.
function rowField(indexPos, n, inRow) {
  return indexPos + ROWS_AT + ROW_SIZE * (n - 1) + inRow;
}

function readmeExample(tool, dir) {
  writeFiles(dir, [['demo.c', 500], ['Makefile', 5], ['readme.txt', 7]]);
  runToolOk(tool, dir, ['a', 'demo.lib', '0', '*.*']);
  return 'demo.lib';
}

function hundredEntries(tool, dir) {
  // Names of every shape: eight characters, short ones, one- to three-character
  // extensions and none; sizes from 0 to past two copy blocks.
  const files = [];
  for (let i = 0; i < 100; ++i) {
    const number = String(i).padStart(3, '0');
    const name = [`ENTRY${number}.BIN`, `e${i}.c`, `F${i}.tx`, `G${i}.`][i % 4];
    files.push([name, (i * 53) % 2100]);
  }
  writeFiles(dir, files);
  runToolOk(tool, dir, ['a', 'many.lib', '0', '*.*']);
  return 'many.lib';
}

// A copy of the library that `make` builds, changed by `patch` (given its bytes).
function patched(make, patch) {
  return (tool, dir) => {
    const library = make(tool, dir);
    const bytes = fs.readFileSync(path.join(dir, library));
    patch(bytes);
    fs.writeFileSync(path.join(dir, 'patched.lib'), bytes);
    return 'patched.lib';
  };
}

const OTHER_BYTES = fileBytes(99, 5000);

const LIBRARIES = [
  { label: 'the README example', indexPos: 0, entries: 3, make: readmeExample },
  {
    label: 'IndexPos 5000 behind other bytes',
    indexPos: 5000,
    entries: 2,
    make(tool, dir) {
      fs.writeFileSync(path.join(dir, 'behind.dat'), OTHER_BYTES);
      writeFiles(dir, [['one.txt', 300], ['two.txt', 1500]]);
      runToolOk(tool, dir, ['a', 'behind.dat', '5000', '*.TXT']);
      return 'behind.dat';
    },
    // The bytes in front of IndexPos are no part of the library and stay as they were.
    check(bytes) {
      return OTHER_BYTES.equals(bytes.subarray(0, OTHER_BYTES.length)) ? [] :
        ['the bytes in front of IndexPos changed'];
    },
  },
  { label: '100 entries', indexPos: 0, entries: 100, make: hundredEntries },
  {
    label: 'an entry of 0 bytes',
    indexPos: 0,
    entries: 3,
    make(tool, dir) {
      writeFiles(dir, [['first.dat', 3], ['nothing.dat', 0], ['zlast.dat', 4]]);
      runToolOk(tool, dir, ['a', 'zero.lib', '0', '*.DAT']);
      return 'zero.lib';
    },
  },
  {
    label: 'damaged rows and title (the README example patched)',
    indexPos: 0,
    entries: 3,
    damaged: 2,
    make: patched(readmeExample, (bytes) => {
      bytes.writeInt32LE(-1, rowField(0, 1, SIZE_IN_ROW));
      bytes.writeInt32LE(1000000, rowField(0, 2, OFFSET_IN_ROW));
      bytes[TITLE_LENGTH_AT] = 200;
    }),
  },
  {
    label: 'FileCount past the table (100 entries patched)',
    indexPos: 0,
    entries: 100,
    make: patched(hundredEntries, (bytes) => bytes.writeUInt16LE(300, FILE_COUNT_AT)),
  },
];

module.exports = { LIBRARIES, INDEX_SIZE };
