// Every kind of client a host runs today, over standard input and output
// and over --http: the v1 TypeScript client (negotiating 2025-11-25) and the
// v2 client in its legacy, auto and pinned 2026-07-28 modes. Each connects,
// lists, calls get_scene, reads a resource and hears of a change made in the
// canvas: legacy clients through resources/subscribe, modern ones through
// subscriptions/listen.
// Run: node --test eras.test.mjs (CTest passes the binaries' paths).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { hostEnvironment, mcpBin, startCanvasDev, startMcpHttp, textOf } from './harness.mjs';

const v1 = {
  Client: (await import('@modelcontextprotocol/sdk/client/index.js')).Client,
  Stdio: (await import('@modelcontextprotocol/sdk/client/stdio.js')).StdioClientTransport,
  Http: (await import('@modelcontextprotocol/sdk/client/streamableHttp.js')).StreamableHTTPClientTransport,
  UpdatedSchema: (await import('@modelcontextprotocol/sdk/types.js')).ResourceUpdatedNotificationSchema,
};
const v2 = {
  ...(await import('@modelcontextprotocol/client')),
  Stdio: (await import('@modelcontextprotocol/client/stdio')).StdioClientTransport,
};

const ws = 'demo';
const sceneUri = `quorvel://${ws}`;
const updateBoundMs = 15_000;

const clients = [
  { name: 'v1', version: '2025-11-25', era: 'legacy' },
  { name: 'v2 legacy', mode: 'legacy', version: '2025-11-25', era: 'legacy' },
  { name: 'v2 auto', mode: 'auto', version: '2026-07-28', era: 'modern' },
  { name: 'v2 pin', mode: { pin: '2026-07-28' }, version: '2026-07-28', era: 'modern' },
];

function transportFor(kind, client, { canvasUrl, httpUrl }) {
  const sdk = client.mode === undefined ? v1 : v2;
  if (kind === 'http') return new (client.mode === undefined ? v1.Http : v2.StreamableHTTPClientTransport)(new URL(httpUrl));
  return new sdk.Stdio({ command: mcpBin, args: [], env: hostEnvironment({ QUORVEL_URL: canvasUrl }), stderr: 'ignore' });
}

async function connect(kind, client, addresses) {
  const options = client.mode === undefined ? {} : { versionNegotiation: { mode: client.mode } };
  const Client = client.mode === undefined ? v1.Client : v2.Client;
  const mcp = new Client({ name: 'quorvel-e2e', version: '0.1.0' }, options);
  await mcp.connect(transportFor(kind, client, addresses));
  return mcp;
}

// Resolves with the first notifications/resources/updated for `uri`.
function updateOf(mcp, client, uri) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no update of ${uri} within ${updateBoundMs} ms`)), updateBoundMs);
    const heard = (notification) => {
      if (notification.params.uri !== uri) return;
      clearTimeout(timer);
      resolve(notification);
    };
    if (client.mode === undefined) mcp.setNotificationHandler(v1.UpdatedSchema, heard);
    else mcp.setNotificationHandler('notifications/resources/updated', heard);
  });
}

async function listenFor(mcp, client, uri) {
  if (client.era === 'legacy') {
    await mcp.subscribeResource({ uri });
    return { close: async () => {} };
  }
  const subscription = await mcp.listen({ resourceSubscriptions: [uri] });
  assert.deepEqual(subscription.honoredFilter, { resourceSubscriptions: [uri] });
  return subscription;
}

for (const kind of ['stdio', 'http']) {
  describe(`clients of every era over ${kind}`, () => {
    let canvas;
    let http;
    const addresses = {};

    before(async () => {
      canvas = await startCanvasDev({ sample: true });
      addresses.canvasUrl = canvas.url;
      if (kind === 'http') {
        http = await startMcpHttp({ QUORVEL_URL: canvas.url });
        addresses.httpUrl = http.url;
      }
    });

    after(async () => {
      await http?.stop();
      await canvas?.stop();
    });

    for (const client of clients) {
      test(`${client.name}: connect, list, get_scene, read, hear of a change`, async () => {
        const mcp = await connect(kind, client, addresses);
        try {
          assert.equal(mcp.getServerVersion().name, 'quorvel');
          if (client.mode !== undefined) {
            assert.equal(mcp.getNegotiatedProtocolVersion(), client.version);
            assert.equal(mcp.getProtocolEra(), client.era);
          }

          const { tools } = await mcp.listTools();
          assert.equal(tools.length, 12);
          assert.equal(tools.find((tool) => tool.name === 'delete_node').annotations.destructiveHint, true);

          const scene = await mcp.callTool({ name: 'get_scene', arguments: { ws } });
          assert.notEqual(scene.isError, true, textOf(scene));
          assert.ok(textOf(scene).startsWith('узлов: '), textOf(scene));

          const { contents } = await mcp.readResource({ uri: sceneUri });
          assert.equal(contents[0].text, textOf(await mcp.callTool({ name: 'get_scene', arguments: { ws, limit: 1000 } })));

          const heard = updateOf(mcp, client, sceneUri);
          const subscription = await listenFor(mcp, client, sceneUri);
          const workspaceUrl = `${canvas.url}/workspaces/${ws}`;
          const bundle = await (await fetch(workspaceUrl)).json();
          bundle.tree[0].name = `${client.name} ${kind} ${Date.now()}`;
          const stored = await fetch(workspaceUrl, {
            method: 'POST',
            headers: { 'content-type': 'application/json' },
            body: JSON.stringify(bundle),
          });
          assert.equal(stored.status, 200);
          await heard;
          await subscription.close();
        } finally {
          await mcp.close();
        }
      });
    }
  });
}
