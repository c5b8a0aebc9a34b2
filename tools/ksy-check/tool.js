// Runs the built zdrtool in a directory, as a user would: standard input is empty, so
// a page prompt of the listing returns at once, and nothing can wait for Enter.
'use strict';

const { spawnSync } = require('child_process');

const RUN_LIMIT_MS = 30000;

// { status, out }: the exit status and every byte written to standard output.
function runTool(tool, dir, args) {
  const run = spawnSync(tool, args, {
    cwd: dir,
    input: '',
    stdio: ['pipe', 'pipe', 'inherit'],
    timeout: RUN_LIMIT_MS,
    maxBuffer: 64 * 1024 * 1024,
  });
  if (run.error) throw new Error(`zdrtool ${args.join(' ')}: ${run.error.message}`);
  if (run.status === null) throw new Error(`zdrtool ${args.join(' ')}: ended by ${run.signal}`);
  return { status: run.status, out: run.stdout };
}

// The tool's run, which must end with status 0.
function runToolOk(tool, dir, args) {
  const run = runTool(tool, dir, args);
  if (run.status !== 0) {
    throw new Error(`zdrtool ${args.join(' ')} ended with ${run.status}:\n` +
      run.out.toString('latin1'));
  }
  return run;
}

module.exports = { runTool, runToolOk };
