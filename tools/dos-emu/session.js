// One run of an emulator of the `emulators` package in this process, headless: the
// configuration, the drive laid out before DOS starts, and the wait for the batch's end.
"use strict";

require("emulators");

const emulators = global.emulators;
emulators.pathPrefix = require("path").join(__dirname, "node_modules", "emulators", "dist") + "/";

// The emulator's working directory. Drive C: is laid out at the host directory's own
// path in the emulator's file system, so that a directory below it that the batch
// mounts as another drive (MOUNT G with a host path, as in DOSBox) is the same directory
// as that part of C:, its files shared live between the two drives.
const HOME = "/home/web_user";
// Drive Y: holds only the file that says the batch has ended, so drive C: holds only
// what the batch made.
const SIGNAL = HOME + "/Y";

const STARTERS = { "dosbox": "dosboxNode", "dosbox-x": "dosboxXNode" };

// As tools/dosbox-run configures DOSBox: no sound, no joystick, two serial ports with
// nothing behind them, the fastest processor, and the batch run through CALL.
function configuration(drive, batch) {
  return [
    "[dosbox]", "machine=svga_s3", "memsize=16",
    "[cpu]", "core=auto", "cputype=auto", "cycles=max",
    "[mixer]", "nosound=true",
    "[midi]", "mpu401=none", "mididevice=none",
    "[sblaster]", "sbtype=none",
    "[gus]", "gus=false",
    "[speaker]", "pcspeaker=false", "tandy=off", "disney=false",
    "[joystick]", "joysticktype=none",
    "[serial]", "serial1=dummy", "serial2=dummy", "serial3=disabled", "serial4=disabled",
    "[dos]", "xms=true", "ems=false", "umb=false", "keyboardlayout=none",
    "[ipx]", "ipx=false",
    "[autoexec]", "@echo off", "mount c \"" + drive + "\"", "mount y Y", "c:", "call " + batch,
    "echo end >Y:\\END.TXT", "",
  ].join("\n");
}

// The emulator's file system as soon as it is there, before DOS runs its first line:
// the package starts DOS when the message that the emulator is ready has been handled.
function onFileSystem(use) {
  const backend = emulators.backend.bind(emulators);
  emulators.backend = (init, transport, options) => {
    const initMessageHandler = transport.initMessageHandler;
    transport.initMessageHandler = (handler) => {
      initMessageHandler((name, props) => {
        if (name === "ws-ready") use(transport.module.FS);
        handler(name, props);
      });
    };
    return backend(init, transport, options);
  };
}

// Runs `batch` on drive C:, the directory `drive` (an absolute path) that `layOut` makes
// in the emulator's file system; resolves with that file system once the batch has
// ended, rejects after `seconds`. `log` takes what the emulator writes on its console
// and in its log.
async function runBatch(emulator, batch, drive, layOut, seconds, log) {
  let emuFs = null;
  onFileSystem((fileSystem) => {
    emuFs = fileSystem;
    layOut(emuFs, drive);
    emuFs.mkdirTree(SIGNAL);
    // js-dos's DOSBox turns the file system's permission checks off; a file laid out
    // without write permission must refuse writes there as on a host directory.
    emuFs.ignorePermissions = false;
  });
  const ci = await emulators[STARTERS[emulator]]([configuration(drive, batch)]);
  ci.events().onStdout((text) => log(text));
  ci.events().onMessage((kind, ...args) => log("[" + kind + "] " + args.join(" ") + "\n"));
  const deadline = Date.now() + seconds * 1000;
  while (!emuFs.analyzePath(SIGNAL + "/END.TXT").exists) {
    if (Date.now() > deadline) throw new Error("still running after " + seconds + " s");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return emuFs;
}

module.exports = { runBatch, STARTERS };
