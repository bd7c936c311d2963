// The canvas view in headless Chromium: a test page plays the host with
// ext-apps' AppBridge, an MCP client that declares the MCP Apps extension
// carries the view's calls to a real quorvel_mcp, and that talks to a real
// quorvel_canvas_dev holding the sample workspace. The view is served from
// another origin than the host page, under the policy a host applies to a
// view that declares no outside domains.
// Run: node --test view/view.test.mjs (CTest passes the binaries' paths and
// the folder for the screenshot).

import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';
import { chromium } from 'playwright-core';

import { connectMcp, startCanvasDev, textOf } from '../harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const ws = 'demo';
const artifacts = process.env.QUORVEL_E2E_ARTIFACTS || path.join(tmpdir(), 'quorvel-e2e-artifacts');
const appsCapabilities = {
  extensions: { 'io.modelcontextprotocol/ui': { mimeTypes: ['text/html;profile=mcp-app'] } },
};
// What a host allows a view that declares no outside domains.
const defaultViewPolicy = [
  "default-src 'none'",
  "script-src 'self' 'unsafe-inline'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data:",
  "media-src 'self' data:",
  "connect-src 'none'",
  "frame-src 'none'",
  "object-src 'none'",
  "base-uri 'self'",
].join('; ');
const browserArgs = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
// The view asks the server again every 3 seconds.
const refreshBoundMs = 15_000;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function hostPage() {
  const bundled = await build({
    entryPoints: [path.join(here, 'host_bridge.js')],
    bundle: true,
    format: 'esm',
    write: false,
    logLevel: 'warning',
  });
  const script = bundled.outputFiles[0].text.replaceAll('</script', '<\\/script');
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>host</title><link rel="icon" href="data:,">
<style>body{margin:0;background:#eef1f4}iframe{display:block;margin:12px;width:1000px;height:482px;border:1px solid #c4c9d0;background:#fff}</style>
</head><body><iframe id="view" sandbox="allow-scripts allow-same-origin" src="about:blank"></iframe>
<script type="module">${script}</script></body></html>`;
}

// Serves the host page and the view: the host at 127.0.0.1, the view at
// localhost, two origins.
async function startPages(html) {
  const pages = {
    '/host.html': { body: await hostPage(), headers: {} },
    '/view.html': { body: html, headers: { 'content-security-policy': defaultViewPolicy } },
  };
  const server = createServer((request, response) => {
    const page = pages[new URL(request.url, 'http://x').pathname];
    if (!page) return response.writeHead(404).end();
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8', ...page.headers }).end(page.body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    hostUrl: `http://127.0.0.1:${port}/host.html`,
    viewUrl: `http://localhost:${port}/view.html`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

describe('the canvas view in a browser', () => {
  let canvas;
  let mcp;
  let other;
  let pages;
  let browser;
  let profile;
  let page;
  let view;
  let tools;
  let viewResource;
  const consoleErrors = [];

  async function toolJson(name, args) {
    const result = await mcp.client.callTool({ name, arguments: args });
    assert.notEqual(result.isError, true, `${name}: ${textOf(result)}`);
    return JSON.parse(textOf(result));
  }

  async function storedNode(key) {
    const result = await mcp.client.callTool({ name: 'get_node', arguments: { ws, key } });
    assert.notEqual(result.isError, true, textOf(result));
    return JSON.parse(textOf(result));
  }

  // Where a world point is on the page: the view's picture shows its viewBox
  // across the whole stage.
  async function pagePoint(worldX, worldY) {
    const box = await view.locator('#stage svg').boundingBox();
    const viewBox = (await view.locator('#stage svg').getAttribute('viewBox')).split(' ').map(Number);
    const scale = box.width / viewBox[2];
    return { x: box.x + (worldX - viewBox[0]) * scale, y: box.y + (worldY - viewBox[1]) * scale, scale };
  }

  async function sceneNode(key) {
    const scene = await toolJson('view_scene', { ws });
    const node = scene.nodes.find((candidate) => candidate.key === key);
    assert.ok(node, `${key} is not among the view's nodes`);
    return node;
  }

  before(async () => {
    mkdirSync(artifacts, { recursive: true });
    canvas = await startCanvasDev({ sample: true });
    mcp = await connectMcp({ QUORVEL_URL: canvas.url }, { capabilities: appsCapabilities });
    other = await connectMcp({ QUORVEL_URL: canvas.url });
    ({ tools } = await mcp.client.listTools());

    const { resources } = await mcp.client.listResources();
    viewResource = resources.find((resource) => resource.mimeType === 'text/html;profile=mcp-app');
    assert.ok(viewResource, `no view among the resources: ${JSON.stringify(resources)}`);
    const { contents } = await mcp.client.readResource({ uri: viewResource.uri });
    assert.equal(contents[0].mimeType, 'text/html;profile=mcp-app');
    pages = await startPages(contents[0].text);

    // A fresh profile each run (playwright passes it as --user-data-dir).
    profile = mkdtempSync(path.join(tmpdir(), 'quorvel-chromium-'));
    browser = await chromium.launchPersistentContext(profile, {
      executablePath: '/usr/bin/chromium',
      args: browserArgs,
      viewport: { width: 1040, height: 520 },
    });
    page = browser.pages()[0] ?? (await browser.newPage());
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(`${message.text()} (${message.location().url})`);
    });
    page.on('pageerror', (error) => consoleErrors.push(error.message));
    // Like a host, the page forwards only tools the view may call.
    await page.exposeFunction('hostCallTool', async (params) => {
      const tool = tools.find((candidate) => candidate.name === params.name);
      const visibility = tool?._meta?.ui?.visibility ?? ['model', 'app'];
      if (!visibility.includes('app')) throw new Error(`${params.name} is not for the view`);
      return mcp.client.callTool(params);
    });
    await page.exposeFunction('hostReadResource', (params) => mcp.client.readResource(params));
    await page.goto(pages.hostUrl);

    const toolInput = { ws };
    // As a host does: the view shows the result of the tool that opened it.
    const opener = tools.find((tool) => tool._meta?.ui?.resourceUri === viewResource.uri);
    const toolResult = opener ? await mcp.client.callTool({ name: opener.name, arguments: toolInput }) : null;
    await page.evaluate((start) => window.startHost(start), { viewUrl: pages.viewUrl, toolInput, toolResult });
    view = page.frameLocator('#view');
  });

  after(async () => {
    await browser?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
    await pages?.close();
    await other?.close();
    await mcp?.close();
    await canvas?.stop();
  });

  test('get_picture opens the view', (t) => {
    const picture = tools.find((tool) => tool.name === 'get_picture');
    if (!picture) return t.skip('get_picture is not in the tool catalog');
    assert.equal(picture._meta?.ui?.resourceUri, viewResource.uri, JSON.stringify(picture));
  });

  test('the view draws the sample workspace with its cards', async () => {
    await view.locator('#stage svg').waitFor();
    for (const name of ['План миграции', 'README', 'Анна Смирнова']) {
      await view.locator('#stage svg text', { hasText: name }).first().waitFor();
    }
    await view.locator('#status', { hasText: `${ws} · узлов:` }).waitFor();
  });

  test('a click on a card shows its key, type and text', async () => {
    const card = await sceneNode('global::note-plan');
    const point = await pagePoint(card.x + card.width / 2, card.y + card.height - 8);
    await page.mouse.click(point.x, point.y);
    await view.locator('#card-key', { hasText: 'global::note-plan' }).waitFor();
    assert.equal(await view.locator('#card-type').textContent(), card.type);
    const text = textOf(await mcp.client.callTool({ name: 'node_text', arguments: { ws, key: 'global::note-plan' } }));
    assert.ok(text.length > 0, 'the sample card has no text');
    await view.locator('#card-text', { hasText: text.split('\n')[0].trim() }).waitFor();
    // The sample as a user first sees it, a card opened (docs/view.png).
    await page.screenshot({ path: path.join(artifacts, 'view_card.png') });
  });

  test("a secret card's cipher never shows in the view", async () => {
    const key = 'global::secret-pay';
    const bundle = await (await fetch(`${canvas.url}/workspaces/${ws}`)).json();
    const cipher = JSON.stringify(bundle).match(/"cipher":"([^"]+)"/)?.[1];
    assert.ok(cipher, 'the sample has no secret card with a cipher');
    const card = await sceneNode(key);
    const point = await pagePoint(card.x + card.width / 2, card.y + card.height - 8);
    await page.mouse.click(point.x, point.y);
    await view.locator('#card-key', { hasText: key }).waitFor();
    const deadline = Date.now() + refreshBoundMs;
    while ((await view.locator('#card-text').textContent()) === '…' && Date.now() < deadline) await pause(100);
    for (const where of ['#card-text', '#card-name', '#stage svg']) {
      assert.ok(!(await view.locator(where).first().textContent()).includes(cipher), `${where} shows the cipher`);
    }
  });

  test('dragging a card moves it on the canvas server', async () => {
    const key = 'global::shape-shop';
    const before = await storedNode(key);
    const shape = await sceneNode(key);
    const from = await pagePoint(shape.x + shape.width / 2, shape.y + shape.height / 2);
    const by = { x: 90, y: 45 };
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + by.x / 2, from.y + by.y / 2, { steps: 5 });
    await page.mouse.move(from.x + by.x, from.y + by.y, { steps: 5 });
    await page.mouse.up();

    const expected = { x: before.x + by.x / from.scale, y: before.y + by.y / from.scale };
    const deadline = Date.now() + refreshBoundMs;
    let after = before;
    while (after.x === before.x && Date.now() < deadline) {
      await pause(200);
      after = await storedNode(key);
    }
    assert.ok(Math.abs(after.x - expected.x) <= 1.5, `x ${before.x} → ${after.x}, expected about ${expected.x}`);
    assert.ok(Math.abs(after.y - expected.y) <= 1.5, `y ${before.y} → ${after.y}, expected about ${expected.y}`);
  });

  test('a change made by another client shows in the view', async () => {
    const renamed = 'Перенесено другим клиентом';
    const result = await other.client.callTool({
      name: 'update_node',
      arguments: { ws, key: 'global::doc-readme', name: renamed },
    });
    assert.notEqual(result.isError, true, textOf(result));
    await view.locator('#stage svg text', { hasText: renamed }).first().waitFor({ timeout: refreshBoundMs });
  });

  test('the view ran without console errors; its screenshot is kept', async () => {
    await page.screenshot({ path: path.join(artifacts, 'view.png') });
    assert.deepEqual(consoleErrors, []);
  });
});
