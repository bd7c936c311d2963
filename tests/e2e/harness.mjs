// Shared pieces of the end-to-end checks: where the built programs are, a
// local canvas API server on a free port, and an MCP client session with
// quorvel_mcp spawned the way an MCP host spawns it.

import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoBin = path.resolve(here, '..', '..', 'build', 'bin');

export const mcpBin = process.env.QUORVEL_MCP_BIN || path.join(repoBin, 'quorvel_mcp');
export const canvasDevBin = process.env.QUORVEL_CANVAS_DEV_BIN || path.join(repoBin, 'quorvel_canvas_dev');

// The SDK is installed by scripts/setup.sh (npm ci). Without it every check
// here would fail with an unhelpful module error, so say what to do instead.
const sdkPackage = path.join(here, 'node_modules', '@modelcontextprotocol', 'sdk', 'package.json');
if (!existsSync(sdkPackage)) {
  throw new Error(`${sdkPackage} is missing: run scripts/setup.sh (it runs npm ci in tests/e2e)`);
}
for (const bin of [mcpBin, canvasDevBin]) {
  if (!existsSync(bin)) throw new Error(`${bin} is missing: build the project with scripts/setup.sh`);
}

const { Client } = await import('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = await import('@modelcontextprotocol/sdk/client/stdio.js');

const listeningLine = /listening on (http:\/\/\S+)/;

// A sanitized build ends a program with this status after a sanitizer
// report, leaks at exit included (cmake/sanitizer_defaults.cpp); the report
// itself closes with a "SUMMARY: <Name>Sanitizer" line on standard error.
const sanitizerReportStatus = 86;
const sanitizerSummary = /SUMMARY: \w+Sanitizer/;

function sanitizerReport(program, stderrText) {
  return new Error(`sanitizer report from ${program}:\n${stderrText}`);
}

// Starts quorvel_canvas_dev on a free loopback port over a fresh data folder.
// Resolves once it has printed its "listening on" line; stop() ends it and
// removes the folder.
export async function startCanvasDev({ sample = true } = {}) {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'quorvel-e2e-'));
  const args = ['--data', dataDir, '--port', '0', ...(sample ? ['--sample'] : [])];
  const child = spawn(canvasDevBin, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderrText = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => { stderrText += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  const url = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.on('line', (line) => {
      const match = listeningLine.exec(line);
      if (match) resolve(match[1]);
    });
    child.once('error', reject);
    exited.then(({ code, signal }) =>
      reject(new Error(`quorvel_canvas_dev ended (${code ?? signal}) before listening: ${stderrText.trim()}`)));
  }).catch((error) => {
    child.kill('SIGKILL');
    rmSync(dataDir, { recursive: true, force: true });
    throw error;
  });

  return {
    url,
    dataDir,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      const { code } = await exited;
      rmSync(dataDir, { recursive: true, force: true });
      if (code === sanitizerReportStatus) throw sanitizerReport('quorvel_canvas_dev', stderrText);
    },
  };
}

// Connects an MCP client to a freshly spawned quorvel_mcp. Like a host, it
// passes only PATH and HOME plus the variables given in env. The server's
// standard error is collected in session.stderr() (its first line, once it
// has come, from session.firstStderrLine()); the protocol version that the
// server answered is session.protocolVersion. `capabilities` are the ones
// the client declares in its initialize request.
export async function connectMcp(env = {}, { capabilities = {} } = {}) {
  const transport = new StdioClientTransport({
    command: mcpBin,
    args: [],
    env: { PATH: process.env.PATH ?? '/usr/bin:/bin', HOME: process.env.HOME ?? tmpdir(), ...env },
    stderr: 'pipe',
  });
  let stderrText = '';
  transport.stderr.setEncoding('utf8');
  const firstLine = new Promise((resolve) => {
    transport.stderr.on('data', (chunk) => {
      stderrText += chunk;
      if (stderrText.includes('\n')) resolve(stderrText.slice(0, stderrText.indexOf('\n')));
    });
    transport.stderr.once('end', () => resolve(stderrText));
  });
  const stderrEnded = new Promise((resolve) => transport.stderr.once('end', resolve));

  const session = { protocolVersion: undefined, firstStderrLine: () => firstLine };
  transport.setProtocolVersion = (version) => { session.protocolVersion = version; };

  const client = new Client({ name: 'quorvel-e2e', version: '0.1.0' }, { capabilities });
  await client.connect(transport);
  return Object.assign(session, {
    client,
    stderr: () => stderrText,
    // The SDK ends the server's input and waits for it to exit, which is
    // when a sanitized build reports leaks. The SDK keeps the exit status to
    // itself, so the report is recognised on standard error.
    async close() {
      await client.close();
      await stderrEnded;
      if (sanitizerSummary.test(stderrText)) throw sanitizerReport('quorvel_mcp', stderrText);
    },
  });
}

// The sample workspace on a fresh canvas server and an MCP client connected
// to it: what most suites start with. stopSampleSession() ends both; a client
// that fails to connect stops the canvas before the error goes on.
export async function startSampleSession() {
  const canvas = await startCanvasDev({ sample: true });
  try {
    return { canvas, mcp: await connectMcp({ QUORVEL_URL: canvas.url }) };
  } catch (error) {
    await canvas.stop();
    throw error;
  }
}

export async function stopSampleSession({ canvas, mcp }) {
  await mcp?.close();
  await canvas?.stop();
}

// Starts quorvel_mcp --http on a free loopback port. Resolves once it has
// printed the address it listens on; stop() ends it with SIGTERM.
export async function startMcpHttp(env = {}, listen = '127.0.0.1:0') {
  const child = spawn(mcpBin, ['--http', listen], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { PATH: process.env.PATH ?? '/usr/bin:/bin', HOME: process.env.HOME ?? tmpdir(), ...env },
  });
  let stderrText = '';
  child.stderr.setEncoding('utf8');
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const url = await new Promise((resolve, reject) => {
    createInterface({ input: child.stderr }).on('line', (line) => {
      stderrText += `${line}\n`;
      const match = /слушаю (http:\/\/\S+)/.exec(line);
      if (match) resolve(match[1]);
    });
    exited.then(({ code, signal }) => reject(new Error(`quorvel_mcp --http ended (${code ?? signal}): ${stderrText}`)));
  });
  return {
    url,
    stderr: () => stderrText,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      const { code } = await exited;
      if (code === sanitizerReportStatus || sanitizerSummary.test(stderrText)) throw sanitizerReport('quorvel_mcp', stderrText);
    },
  };
}

// The environment a host passes to quorvel_mcp: PATH, HOME and `env`.
export function hostEnvironment(env = {}) {
  return { PATH: process.env.PATH ?? '/usr/bin:/bin', HOME: process.env.HOME ?? tmpdir(), ...env };
}

// The text items of a tool or prompt result, joined by line ends.
export function textOf(result) {
  return (result.content ?? [])
    .filter((item) => item.type === 'text')
    .map((item) => item.text)
    .join('\n');
}
