// Load for the HTTP benchmark: CLIENTS concurrent clients, each on its own
// kept-alive connection, send tools/list requests of the 2026-07-28 era
// (stateless: no session, the version in _meta and in the headers) one
// after another, each timed from sending to the whole answer read. Every
// answer must be a 200 carrying the tools.
//
//   node http_load.mjs URL CLIENTS REQUESTS WARMUP
//
// REQUESTS and WARMUP are per client. Prints one JSON object: calls, seconds,
// calls_per_s, median_ms, p99_ms.
import { Agent, request } from 'node:http';

const [url, clientsText, requestsText, warmupText] = process.argv.slice(2);
const clients = Number(clientsText);
const requests = Number(requestsText);
const warmup = Number(warmupText);
const target = new URL(url);
const body = JSON.stringify({
  jsonrpc: '2.0',
  id: 1,
  method: 'tools/list',
  params: {
    _meta: {
      'io.modelcontextprotocol/protocolVersion': '2026-07-28',
      'io.modelcontextprotocol/clientCapabilities': {},
      'io.modelcontextprotocol/clientInfo': { name: 'quorvel-bench', version: '0' },
    },
  },
});
const headers = {
  'content-type': 'application/json',
  accept: 'application/json, text/event-stream',
  'mcp-protocol-version': '2026-07-28',
  'mcp-method': 'tools/list',
  'content-length': Buffer.byteLength(body),
};

function once(agent) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const sent = request({ host: target.hostname, port: target.port, path: target.pathname, method: 'POST', headers, agent },
      (answer) => {
        const chunks = [];
        answer.on('data', (chunk) => chunks.push(chunk));
        answer.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          if (answer.statusCode !== 200 || !text.includes('"tools"')) {
            reject(new Error(`tools/list answered ${answer.statusCode}: ${text.slice(0, 300)}`));
            return;
          }
          resolve(Number(process.hrtime.bigint() - started) / 1e6);
        });
      });
    sent.once('error', reject);
    sent.end(body);
  });
}

async function client(times, durations) {
  const agent = new Agent({ keepAlive: true, maxSockets: 1 });
  for (let k = 0; k < times; k += 1) durations?.push(await once(agent));
  agent.destroy();
}

await Promise.all(Array.from({ length: clients }, () => client(warmup, null)));
const durations = [];
const started = process.hrtime.bigint();
await Promise.all(Array.from({ length: clients }, () => client(requests, durations)));
const seconds = Number(process.hrtime.bigint() - started) / 1e9;
durations.sort((a, b) => a - b);
const at = (q) => durations[Math.min(durations.length - 1, Math.floor(q * durations.length))];
process.stdout.write(`${JSON.stringify({
  calls: durations.length, seconds, calls_per_s: durations.length / seconds, median_ms: at(0.5), p99_ms: at(0.99),
})}\n`);
