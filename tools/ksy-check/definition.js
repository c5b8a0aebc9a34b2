// Compiles a .ksy definition to JavaScript in memory and loads the parser it makes,
// so the check always parses with the definition as it stands, never a stale copy.
'use strict';

const fs = require('fs');
const { createRequire } = require('module');
const yaml = require('js-yaml');
const compiler = require('kaitai-struct-compiler');
const KaitaiStream = require('kaitai-struct/KaitaiStream');

// The generated module is a UMD module: given `exports` and a `require` that finds this
// check's runtime, it puts the parser class on `exports`.
function loadGenerated(source, fileName) {
  const exports = {};
  const requireHere = createRequire(__filename);
  new Function('exports', 'require', source)(exports, requireHere);
  const names = Object.keys(exports);
  if (names.length !== 1) throw new Error(`${fileName} defines ${names.length} classes, not one`);
  return exports[names[0]];
}

// The parser class of the definition in `ksyPath`, and the compiler version used.
async function compileDefinition(ksyPath) {
  const ksy = yaml.load(fs.readFileSync(ksyPath, 'utf8'));
  const files = await compiler.compile('javascript', ksy, null, false);
  const fileNames = Object.keys(files);
  if (fileNames.length !== 1) {
    throw new Error(`compiling ${ksyPath} gave ${fileNames.length} files, not one`);
  }
  return { Parser: loadGenerated(files[fileNames[0]], fileNames[0]), version: compiler.version };
}

// The library in `bytes` (a Buffer) parsed with its master index at `indexPos`.
function parseLibrary(Parser, bytes, indexPos) {
  const view = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length);
  return new Parser(new KaitaiStream(view), null, null, indexPos);
}

module.exports = { compileDefinition, parseLibrary };
