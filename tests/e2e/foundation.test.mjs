// quorvel_mcp driven by the official MCP TypeScript client over stdio, as an
// assistant's host drives it, against a local canvas API server.
// Run: node --test foundation.test.mjs (CTest passes the binaries' paths).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { startSampleSession, stopSampleSession } from './harness.mjs';

describe('quorvel_mcp with an MCP client', () => {
  let canvas;
  let mcp;

  before(async () => ({ canvas, mcp } = await startSampleSession()));
  after(() => stopSampleSession({ canvas, mcp }));

  test('initialize names the server, its protocol version and its capabilities', () => {
    assert.deepEqual(mcp.client.getServerVersion(), { name: 'quorvel', version: '0.1.0' });
    // The client asks for the newest legacy revision it knows, and gets it.
    assert.equal(mcp.protocolVersion, '2025-11-25');
    const capabilities = mcp.client.getServerCapabilities();
    assert.deepEqual(capabilities.tools, {});
    assert.deepEqual(capabilities.resources, { subscribe: true });
    assert.deepEqual(capabilities.prompts, {});
  });

  test('the canvas URL given in the environment reaches the server', async () => {
    assert.equal(await mcp.firstStderrLine(), `quorvel mcp: ${canvas.url}`);
  });

  test('ping answers with an empty result', async () => {
    assert.deepEqual(await mcp.client.ping(), {});
  });

  test('tools/list offers the eleven tools and the picture tool, each with an object input schema', async () => {
    const { tools } = await mcp.client.listTools();
    const names = tools.map((tool) => tool.name);
    assert.equal(tools.length, 12, names.join(', '));
    assert.equal(names[0], 'list_workspaces');
    assert.equal(names.at(-2), 'code_schema');
    assert.equal(names.at(-1), 'get_picture');
    assert.equal(new Set(names).size, names.length, `repeated names: ${names.join(', ')}`);
    for (const tool of tools) {
      assert.equal(tool.inputSchema.type, 'object', tool.name);
      assert.ok(tool.description, `${tool.name} has no description`);
    }
  });

  test('tools/call of an unknown tool is a tool error naming it', async () => {
    const cases = [
      'no_such_tool',
      'List_Workspaces', // names are case sensitive
      'get_scene ', // and not trimmed
      'инструмент', // non-ASCII names come back unchanged
    ];
    for (const name of cases) {
      const result = await mcp.client.callTool({ name, arguments: {} });
      assert.equal(result.isError, true, JSON.stringify(name));
      assert.deepEqual(result.content, [{ type: 'text', text: `нет инструмента ${name}` }], JSON.stringify(name));
    }
  });

  test('resources/templates/list offers the four workspace URI templates', async () => {
    const { resourceTemplates } = await mcp.client.listResourceTemplates();
    assert.equal(resourceTemplates.length, 4);
    assert.equal(resourceTemplates[0].uriTemplate, 'quorvel://{ws}');
    for (const template of resourceTemplates) {
      assert.ok(template.uriTemplate.startsWith('quorvel://{ws}'), template.uriTemplate);
      assert.ok(template.name, `${template.uriTemplate} has no name`);
    }
  });

  test('prompts/list offers the three prompts', async () => {
    const { prompts } = await mcp.client.listPrompts();
    assert.deepEqual(prompts.map((prompt) => prompt.name), ['code_schema', 'extend_screen', 'review_scene']);
  });
});
