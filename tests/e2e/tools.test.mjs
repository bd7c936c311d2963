// The tools through the official MCP client: read the demo workspace, add two
// cards and an edge, change and delete, and see every step in the scene.
// Run: node --test tools.test.mjs (CTest passes the binaries' paths).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { startSampleSession, stopSampleSession, textOf } from './harness.mjs';

const ws = 'demo';

// The header counts of a scene text ("узлов: N" with ", рёбер: E" when there
// are edges) and its lines below the header.
function parseScene(text) {
  const [header, ...lines] = text.split('\n');
  const match = /^узлов: (\d+)(?:, рёбер: (\d+))?$/.exec(header);
  assert.ok(match, `unexpected scene header: ${JSON.stringify(header)}`);
  return { nodes: Number(match[1]), edges: Number(match[2] ?? 0), lines };
}

describe('quorvel_mcp tools: read and edit round trip', () => {
  let canvas;
  let mcp;

  // Calls a tool that must succeed and gives back its text.
  async function call(name, args) {
    const result = await mcp.client.callTool({ name, arguments: args });
    const text = textOf(result);
    assert.notEqual(result.isError, true, `${name} ${JSON.stringify(args)} failed: ${text}`);
    return text;
  }

  async function scene() {
    const text = await call('get_scene', { ws });
    assert.ok(text.startsWith('узлов: '), text);
    return parseScene(text);
  }

  before(async () => ({ canvas, mcp } = await startSampleSession()));
  after(() => stopSampleSession({ canvas, mcp }));

  test('list_workspaces lists the demo workspace with its title', async () => {
    const lines = (await call('list_workspaces', {})).split('\n');
    assert.ok(lines.includes('demo — Демо: магазин'), lines.join('\n'));
  });

  test('add, update, read, link and delete cards, each step seen in the scene', async () => {
    const initial = await scene();
    assert.equal(initial.lines.length, initial.nodes + initial.edges);

    // A card: its key is a fresh global one, and the scene places it at the
    // given world point with the card size by default.
    const first = await call('add_node', { ws, typeId: 'note', name: 'Plan', x: 10, y: 20 });
    assert.match(first, /^global::mcp-[0-9a-z]+$/);
    let current = await scene();
    assert.equal(current.nodes, initial.nodes + 1);
    assert.ok(current.lines.includes(`${first} | note «Plan» | 10,20 240×120 | name=Plan`), current.lines.join('\n'));

    // Values merge: the new one joins the name the card got from add_node.
    assert.equal(await call('update_node', { ws, key: first, values: { a: 1 } }), `ок: ${first}`);
    const nodeText = await call('get_node', { ws, key: first });
    assert.match(nodeText, /"a": 1/);
    assert.match(nodeText, /"name": "Plan"/);
    const record = JSON.parse(nodeText);
    assert.equal(`${record.namespace}::${record.id}`, first);
    assert.deepEqual(record.values, { name: 'Plan', a: 1 });
    assert.deepEqual([record.type, record.typeId, record.x, record.y], ['typed', 'note', 10, 20]);

    const second = await call('add_node', { ws, typeId: 'note', name: 'Step', x: 300, y: 20 });
    assert.match(second, /^global::mcp-[0-9a-z]+$/);
    assert.notEqual(second, first);

    const edge = await call('add_edge', { ws, start: first, end: second });
    assert.match(edge, /^global::mcp-e[0-9a-z]+$/);
    const edgeLine = `edge ${edge.slice('global::'.length)}: ${first} → ${second} [data]`;
    current = await scene();
    assert.equal(current.nodes, initial.nodes + 2);
    assert.equal(current.edges, initial.edges + 1);
    assert.ok(current.lines.includes(edgeLine), current.lines.join('\n'));
    assert.ok(current.lines.includes(`${first} | note «Plan» | 10,20 240×120 | name=Plan, a=1`), current.lines.join('\n'));

    // Deleting the first card takes its edge along; the second card stays.
    assert.equal(await call('delete_node', { ws, key: first }), `удалён ${first}`);
    current = await scene();
    assert.equal(current.nodes, initial.nodes + 1);
    assert.equal(current.edges, initial.edges);
    for (const line of current.lines) {
      assert.ok(!line.includes(first), `the deleted card is still in: ${line}`);
      assert.ok(!line.includes(edge.slice('global::'.length)), `the deleted edge is still in: ${line}`);
    }
    assert.ok(current.lines.some((line) => line.startsWith(`${second} | note «Step» | 300,20 `)), current.lines.join('\n'));
  });

  test('bad input is a tool error naming the problem and changes nothing', async () => {
    const unchanged = await call('get_scene', { ws });
    const known = 'global::tbl-users';
    const cases = [
      { name: 'get_node', args: { ws, key: 'global::no-such-node' }, text: 'нет узла global::no-such-node' },
      { name: 'update_node', args: { ws, key: 'global::gone', values: { a: 1 } }, text: 'нет узла global::gone' },
      { name: 'delete_node', args: { ws, key: 'global::gone' }, text: 'нет узла global::gone' },
      { name: 'add_edge', args: { ws, start: known, end: 'global::gone' }, text: 'нет узла global::gone' },
      { name: 'add_edge', args: { ws, start: 'global::gone', end: known }, text: 'нет узла global::gone' },
      { name: 'add_node', args: { ws, name: 'no kind', x: 1, y: 2 }, text: 'нужен typeId или shape' },
      { name: 'get_scene', args: { ws: 'no-such-ws' }, text: /^воркспейс no-such-ws: 404\b/ },
    ];
    for (const { name, args, text } of cases) {
      const result = await mcp.client.callTool({ name, arguments: args });
      const label = `${name} ${JSON.stringify(args)}`;
      assert.equal(result.isError, true, label);
      if (typeof text === 'string') assert.equal(textOf(result), text, label);
      else assert.match(textOf(result), text, label);
    }
    assert.equal(await call('get_scene', { ws }), unchanged);
  });
});
