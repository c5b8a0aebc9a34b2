// Runs one DOS batch file under an emulator of the `emulators` package, with the host
// directory DIR as drive C:, and copies the drive back into DIR when the batch is done.
// A directory below DIR that the batch mounts by its host path is the same directory
// there, as in DOSBox.
//   node run.js EMULATOR DIR BATCH      EMULATOR: dosbox or dosbox-x
// Ends 0 when the batch ended, 124 when it still ran after ZDR_DOSBOX_TIMEOUT seconds
// (default 300), 2 on a wrong command line; the emulator's console and log go to
// DIR/DOSBOX.LOG.
"use strict";

const fs = require("fs");
const path = require("path");
const { copyIn, copyOut, LOG } = require("./drive");
const { runBatch, STARTERS } = require("./session");

async function main(args) {
  const [emulator, given, batch] = args;
  const dir = path.resolve(given || ".");
  if (args.length !== 3 || !STARTERS[emulator] || !fs.existsSync(path.join(dir, batch))) {
    process.stderr.write("usage: node run.js dosbox|dosbox-x DIR BATCH (BATCH a file in DIR)\n");
    return 2;
  }
  const log = fs.openSync(path.join(dir, LOG), "w");
  const seconds = Number(process.env.ZDR_DOSBOX_TIMEOUT || 300);
  let emuFs;
  try {
    emuFs = await runBatch(emulator, batch, dir, (into, at) => copyIn(into, dir, at), seconds,
      (text) => fs.writeSync(log, text));
  } catch (e) {
    fs.writeSync(log, "dos-emu: " + e.message + "\n");
    return 124;
  }
  copyOut(emuFs, dir, dir);
  return 0;
}

main(process.argv.slice(2)).then((status) => process.exit(status));
