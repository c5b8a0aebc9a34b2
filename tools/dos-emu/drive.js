// A host directory copied into the emulator's file system as a DOS drive, and the
// drive's files copied back once the batch is done: bytes, directories (empty ones
// too) and files without write permission, which stay so inside.
"use strict";

const fs = require("fs");
const path = require("path");

// Every entry below `dir`, parents before children, in byte order of the path.
function hostEntries(dir, under = "") {
  const entries = [];
  for (const name of fs.readdirSync(path.join(dir, under)).sort()) {
    const relative = path.posix.join(under, name);
    const stat = fs.statSync(path.join(dir, relative));
    entries.push({ relative, isDir: stat.isDirectory(), mode: stat.mode & 0o777 });
    if (stat.isDirectory()) entries.push(...hostEntries(dir, relative));
  }
  return entries;
}

// The emulator's log, written in the directory while it runs, is no file of the drive.
const LOG = "DOSBOX.LOG";

// Lays `dir` out at `at` in the emulator's file system `emuFs`. Bytes are copied into a
// Uint8Array of their own: a Buffer is often a view of a larger pool.
function copyIn(emuFs, dir, at) {
  emuFs.mkdirTree(at);
  for (const entry of hostEntries(dir)) {
    if (entry.relative === LOG) continue;
    const target = at + "/" + entry.relative;
    if (entry.isDir) {
      emuFs.mkdir(target);
      continue;
    }
    emuFs.writeFile(target, new Uint8Array(fs.readFileSync(path.join(dir, entry.relative))));
    if ((entry.mode & 0o200) === 0) emuFs.chmod(target, 0o444);
  }
}

function emuEntries(emuFs, at, under = "") {
  const entries = [];
  const names = emuFs.readdir(at + "/" + under).filter((n) => n !== "." && n !== "..");
  for (const name of names.sort()) {
    const relative = under ? under + "/" + name : name;
    const isDir = emuFs.isDir(emuFs.stat(at + "/" + relative).mode);
    entries.push({ relative, isDir });
    if (isDir) entries.push(...emuEntries(emuFs, at, relative));
  }
  return entries;
}

// Writes into a file that may lack write permission, which it keeps.
function writeKeepingMode(file, bytes) {
  const mode = fs.statSync(file).mode & 0o777;
  if ((mode & 0o200) === 0) fs.chmodSync(file, mode | 0o200);
  fs.writeFileSync(file, bytes);
  if ((mode & 0o200) === 0) fs.chmodSync(file, mode);
}

// Makes `dir` hold what the drive at `at` holds: changed and new files written, files
// and directories that DOS removed removed.
function copyOut(emuFs, at, dir) {
  const inside = emuEntries(emuFs, at);
  const kept = new Set(inside.map((e) => e.relative));
  for (const entry of hostEntries(dir).reverse()) {
    if (kept.has(entry.relative) || entry.relative === LOG) continue;
    fs.rmSync(path.join(dir, entry.relative), { recursive: true, force: true });
  }
  for (const entry of inside) {
    const target = path.join(dir, entry.relative);
    if (entry.isDir) {
      fs.mkdirSync(target, { recursive: true });
      continue;
    }
    const bytes = emuFs.readFile(at + "/" + entry.relative);
    if (!fs.existsSync(target)) fs.writeFileSync(target, bytes);
    else if (!fs.readFileSync(target).equals(Buffer.from(bytes))) writeKeepingMode(target, bytes);
  }
}

module.exports = { copyIn, copyOut, LOG };
