// The picture tool through the official MCP client against the real server
// and canvas: the sample workspace comes back as a PNG that decodes, within
// the size hosts accept, with a text block saying what it shows; bad input
// is a tool error.
// Run: node --test picture.test.mjs (CTest passes the binaries' paths).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { inflateSync } from 'node:zlib';

import { startSampleSession, stopSampleSession, textOf } from './harness.mjs';

const ws = 'demo';
const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// Reads a PNG through to its pixels: the chunks in order, the IDAT stream
// inflated to exactly one filter byte and the pixels' bytes per row.
function decodePng(bytes) {
  assert.ok(bytes.subarray(0, 8).equals(signature), 'no PNG signature');
  let at = 8;
  let header;
  const data = [];
  let ended = false;
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9] };
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
    if (type === 'IEND') {
      ended = true;
      break;
    }
  }
  assert.ok(header && ended, 'the PNG has no header or no end');
  assert.equal(at, bytes.length, 'bytes after the end of the PNG');
  assert.equal(header.depth, 8);
  const channels = { 2: 3, 6: 4 }[header.colour]; // RGB, or RGB with alpha
  assert.ok(channels, `colour type ${header.colour}`);
  const pixels = inflateSync(Buffer.concat(data));
  assert.equal(pixels.length, header.height * (1 + header.width * channels));
  return header;
}

describe('quorvel_mcp get_picture', () => {
  let canvas;
  let mcp;

  before(async () => ({ canvas, mcp } = await startSampleSession()));
  after(() => stopSampleSession({ canvas, mcp }));

  test('the sample and one of its groups as PNG images with their text', async () => {
    for (const [args, shown] of [
      [{ ws }, 'Показано: воркспейс demo целиком.'],
      [{ ws, key: 'global::grp-team' }, 'Показано: узел global::grp-team и его окрестности.'],
    ]) {
      const result = await mcp.client.callTool({ name: 'get_picture', arguments: args });
      assert.notEqual(result.isError, true, textOf(result));
      assert.equal(result.structuredContent, undefined);
      const [image, text] = result.content;
      assert.equal(image.type, 'image');
      assert.equal(image.mimeType, 'image/png');
      const bytes = Buffer.from(image.data, 'base64');
      assert.ok(bytes.length < 500_000, `${bytes.length} bytes`);
      const { width, height } = decodePng(bytes);
      assert.ok(Math.max(width, height) <= 1568, `${width} × ${height}`);
      assert.equal(text.type, 'text');
      const lines = text.text.split('\n');
      assert.equal(lines[0], shown);
      assert.match(lines[1], /^Мир: x -?\d+, y -?\d+, ширина \d+, высота \d+\.$/);
      assert.ok(lines[2].endsWith(`картинка ${width} × ${height} px.`), lines[2]);
    }
  });

  test('an unknown key is a tool error and the workspace stays as it was', async () => {
    const before = await (await fetch(`${canvas.url}/workspaces/${ws}`)).text();
    const result = await mcp.client.callTool({ name: 'get_picture', arguments: { ws, key: 'global::nowhere' } });
    assert.equal(result.isError, true);
    assert.deepEqual(result.content, [{ type: 'text', text: 'нет узла global::nowhere' }]);
    assert.equal(await (await fetch(`${canvas.url}/workspaces/${ws}`)).text(), before);
  });
});
