// Runs the official MCP conformance suite (the version pinned in
// package-lock.json) against quorvel_mcp --http over a local canvas server,
// with baseline.yml as the expected failures. Exits with the suite's status:
// non-zero when a scenario regresses or a listed one starts to pass.
// Run: node conformance/run_suite.mjs (CTest passes the binaries' paths).

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startCanvasDev, startMcpHttp } from '../harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const suite = path.join(here, '..', 'node_modules', '@modelcontextprotocol', 'conformance', 'dist', 'index.js');

const canvas = await startCanvasDev({ sample: true });
const mcp = await startMcpHttp({ QUORVEL_URL: canvas.url });
// The suite writes its results under the working folder: a scratch one.
const work = mkdtempSync(path.join(tmpdir(), 'quorvel-conformance-'));
let status = 1;
try {
  status = await new Promise((resolve, reject) => {
    const run = spawn(process.execPath, [
      '--import', path.join(here, 'node20_register.mjs'), suite,
      'server', '--url', mcp.url, '--expected-failures', path.join(here, 'baseline.yml'),
    ], { cwd: work, stdio: 'inherit' });
    run.once('error', reject);
    run.once('exit', (code, signal) => resolve(code ?? (signal ? 1 : 0)));
  });
} finally {
  await mcp.stop();
  await canvas.stop();
  rmSync(work, { recursive: true, force: true });
}
process.exit(status);
