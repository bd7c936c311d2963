// Resources, prompts and live updates through the official MCP client: the
// demo workspace read as resources, the prompts built from its data, and a
// subscriber told of an edit that another session made.
// Run: node --test live.test.mjs (CTest passes the binaries' paths).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { connectMcp, startCanvasDev, textOf } from './harness.mjs';

const { ResourceUpdatedNotificationSchema } = await import('@modelcontextprotocol/sdk/types.js');

const ws = 'demo';
const sceneUri = `quorvel://${ws}`;
const notificationBoundMs = 15_000;

// The key of the first scene line whose kind (the second column) is `kind`.
function keyOfKind(sceneText, kind) {
  for (const line of sceneText.split('\n').slice(1)) {
    const [key, lineKind] = line.split(' | ');
    if (lineKind !== undefined && lineKind.split(' ')[0] === kind) return key;
  }
  assert.fail(`no ${kind} node in the scene:\n${sceneText}`);
}

describe('quorvel_mcp resources, prompts and live updates', () => {
  let canvas;
  let mcp;
  let storedBundle;

  async function readOne(uri) {
    const { contents } = await mcp.client.readResource({ uri });
    assert.equal(contents.length, 1, uri);
    assert.equal(contents[0].uri, uri);
    return contents[0];
  }

  async function toolText(name, args) {
    const result = await mcp.client.callTool({ name, arguments: args });
    assert.notEqual(result.isError, true, `${name}: ${textOf(result)}`);
    return textOf(result);
  }

  before(async () => {
    canvas = await startCanvasDev({ sample: true });
    // Embedded assets stored with the workspace must stay out of the bundle
    // resource, so the workspace gets some before the session starts.
    const workspaceUrl = `${canvas.url}/workspaces/${ws}`;
    const bundle = await (await fetch(workspaceUrl)).json();
    bundle.assetsB64 = { 'logo.png': 'iVBORw0KGgo=' };
    const stored = await fetch(workspaceUrl, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(bundle),
    });
    assert.equal(stored.status, 200, await stored.text());
    storedBundle = await (await fetch(workspaceUrl)).json();
    assert.ok('assetsB64' in storedBundle, 'the canvas server dropped the assets');
    mcp = await connectMcp({ QUORVEL_URL: canvas.url });
  });

  after(async () => {
    await mcp?.close();
    await canvas?.stop();
  });

  test('resources/list offers the demo scene as text and its bundle as JSON', async () => {
    const { resources } = await mcp.client.listResources();
    const byUri = new Map(resources.map((resource) => [resource.uri, resource]));
    assert.equal(byUri.size, resources.length, 'repeated URIs');
    assert.equal(byUri.get(sceneUri)?.mimeType, 'text/plain', JSON.stringify(resources));
    assert.equal(byUri.get(`${sceneUri}/bundle`)?.mimeType, 'application/json', JSON.stringify(resources));
    assert.equal(byUri.get(sceneUri).name, storedBundle.title);
  });

  test('resources/read gives the scene, the bundle without assets, a node and its text', async () => {
    const scene = await readOne(sceneUri);
    assert.equal(scene.mimeType, 'text/plain');
    assert.ok(scene.text.startsWith('узлов: '), scene.text);
    assert.ok(scene.text.split('\n').some((line) => line.startsWith('global::tbl-users | table «users» | ')), scene.text);

    const bundle = await readOne(`${sceneUri}/bundle`);
    assert.equal(bundle.mimeType, 'application/json');
    const parsed = JSON.parse(bundle.text);
    assert.ok(!('assetsB64' in parsed), 'the bundle resource carries assetsB64');
    const { assetsB64, ...withoutAssets } = storedBundle;
    assert.deepEqual(parsed, withoutAssets);

    // A card keeps its text in values.text, a shape in its own text field.
    const cases = [
      { kind: 'text', textOf: (record) => record.values.text },
      { kind: 'oval', textOf: (record) => record.text },
    ];
    for (const { kind, textOf: expectedText } of cases) {
      const key = keyOfKind(scene.text, kind);
      const node = await readOne(`${sceneUri}/node/${key}`);
      assert.equal(node.mimeType, 'application/json', key);
      const record = JSON.parse(node.text);
      assert.equal(`${record.namespace}::${record.id}`, key);
      const text = await readOne(`${sceneUri}/node/${key}/text`);
      assert.equal(text.mimeType, 'text/plain', key);
      assert.ok(expectedText(record), `${key} has no text to compare`);
      assert.equal(text.text, expectedText(record), key);
    }
  });

  test('resources/read of something that is not there is an error naming it', async () => {
    const cases = [
      { uri: `${sceneUri}/node/global::gone`, message: /нет узла global::gone/ },
      { uri: `${sceneUri}/elsewhere`, message: /не наш ресурс: quorvel:\/\/demo\/elsewhere/ },
      { uri: 'https://example.org/demo', message: /не наш ресурс: https:\/\/example.org\/demo/ },
    ];
    for (const { uri, message } of cases) {
      await assert.rejects(mcp.client.readResource({ uri }), message, uri);
    }
  });

  test('prompts/get builds each prompt as one user message from its arguments and live data', async () => {
    const key = 'global::tbl-users';
    const nodeJson = await toolText('get_node', { ws, key });
    const sceneText = await toolText('get_scene', { ws, limit: 400 });
    const cases = [
      {
        name: 'code_schema',
        args: { ws, agent: 'builder', mount: 'shop-app' },
        parts: ['ws=demo, agent=builder, mount=shop-app, path=(весь), lang=dart', 'quorvel://demo'],
      },
      {
        name: 'code_schema',
        args: { ws, agent: 'builder', mount: 'shop-app', path: 'lib/src', lang: 'python' },
        parts: ['ws=demo, agent=builder, mount=shop-app, path=lib/src, lang=python'],
      },
      {
        name: 'extend_screen',
        args: { ws, key, task: 'таблица товаров' },
        parts: [`(JSON записи бандла):\n${nodeJson}\n`, 'Задача: таблица товаров.'],
      },
      { name: 'review_scene', args: { ws }, parts: [`Сцена воркспейса demo:\n${sceneText}\n`] },
    ];
    for (const { name, args, parts } of cases) {
      const label = `${name} ${JSON.stringify(args)}`;
      const result = await mcp.client.getPrompt({ name, arguments: args });
      assert.ok(result.description, label);
      assert.equal(result.messages.length, 1, label);
      const [message] = result.messages;
      assert.equal(message.role, 'user', label);
      assert.equal(message.content.type, 'text', label);
      for (const part of parts) assert.ok(message.content.text.includes(part), `${label}: no ${JSON.stringify(part)} in\n${message.content.text}`);
    }
  });

  test('prompts/get without a required argument is an error naming it', async () => {
    const cases = [
      { name: 'code_schema', args: { ws, agent: 'builder' }, missing: 'mount' },
      { name: 'extend_screen', args: { ws, key: 'global::tbl-users', task: '   ' }, missing: 'task' },
      { name: 'review_scene', args: {}, missing: 'ws' },
    ];
    for (const { name, args, missing } of cases) {
      await assert.rejects(
        mcp.client.getPrompt({ name, arguments: args }),
        (error) => error.message.includes(`подсказке ${name} нужен аргумент ${missing}`),
        `${name} ${JSON.stringify(args)}`,
      );
    }
  });

  test('a subscriber hears of an edit made by another session', async () => {
    const updates = [];
    let wake = () => {};
    mcp.client.setNotificationHandler(ResourceUpdatedNotificationSchema, (notification) => {
      updates.push(notification.params.uri);
      wake();
    });
    assert.deepEqual(await mcp.client.subscribeResource({ uri: sceneUri }), {});

    const editor = await connectMcp({ QUORVEL_URL: canvas.url });
    try {
      const key = 'global::tbl-users';
      const stamp = `live-${process.pid}-${Date.now()}`;
      // Only updates that come after the edit started count.
      const seenBefore = updates.length;
      const heard = new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(
          `no notifications/resources/updated for ${sceneUri} within ${notificationBoundMs} ms of the edit ` +
          `(updates heard: ${JSON.stringify(updates)})\nsubscriber stderr:\n${mcp.stderr()}`)), notificationBoundMs);
        wake = () => {
          if (updates.slice(seenBefore).includes(sceneUri)) {
            clearTimeout(timer);
            resolve();
          }
        };
      });
      const answer = await editor.client.callTool({ name: 'update_node', arguments: { ws, key, values: { stamp } } });
      assert.equal(textOf(answer), `ок: ${key}`);
      await heard;

      // The subscriber's next read shows the other session's change.
      const scene = await readOne(sceneUri);
      const line = scene.text.split('\n').find((entry) => entry.startsWith(`${key} | `));
      assert.ok(line?.includes(`stamp=${stamp}`), `no stamp in ${line}`);
    } finally {
      wake = () => {};
      await editor.close();
    }
  });
});
