// A short scripted session of an MCP client with quorvel_mcp, printing what
// the assistant would see. Usage: node demo_session.mjs CANVAS_URL
// (scripts/demo.sh starts a local canvas server and passes its URL).

import { readFileSync } from 'node:fs';

import { connectMcp, textOf } from './harness.mjs';

const url = process.argv[2] ?? process.env.QUORVEL_URL;
if (!url) {
  console.error('usage: node demo_session.mjs CANVAS_URL');
  process.exit(2);
}
const workspace = 'demo';
const maxLines = Number(process.env.DEMO_MAX_LINES ?? 40);

function heading(text) {
  console.log(`\n=== ${text}`);
}

function show(text) {
  const lines = text.split('\n');
  for (const line of lines.slice(0, maxLines)) console.log(`  ${line}`);
  if (lines.length > maxLines) console.log(`  … (${lines.length - maxLines} more lines)`);
}

// Runs one request; a JSON-RPC error is shown as such and the session goes on.
async function step(title, run) {
  heading(title);
  try {
    return await run();
  } catch (error) {
    show(`[JSON-RPC error] ${error.message}`);
    return undefined;
  }
}

async function callTool(mcp, name, args) {
  return step(`tools/call ${name} ${JSON.stringify(args)}`, async () => {
    const result = await mcp.client.callTool({ name, arguments: args });
    const text = textOf(result);
    show(result.isError ? `[tool error] ${text}` : text);
    return result.isError ? undefined : text;
  });
}

// A node key of the demo scene: the first one in the scene text, or else the
// first node of the sample workspace file.
function pickNodeKey(sceneText) {
  for (const match of (sceneText ?? '').matchAll(/([\w.-]+::[\w.-]+)/g)) {
    if (match[1] !== 'global::root') return match[1];
  }
  const sample = JSON.parse(readFileSync(new URL('../../canvas_dev/sample/demo.json', import.meta.url), 'utf8'));
  const first = Array.isArray(sample.tree) ? sample.tree[0] : sample.tree.children[0];
  return `${first.namespace ?? 'global'}::${first.id}`;
}

const mcp = await connectMcp({ QUORVEL_URL: url });
try {
  heading('initialize');
  show([
    `server: ${JSON.stringify(mcp.client.getServerVersion())}`,
    `protocol version: ${mcp.protocolVersion}`,
    `capabilities: ${JSON.stringify(mcp.client.getServerCapabilities())}`,
    `server log: ${await mcp.firstStderrLine()}`,
  ].join('\n'));

  await step('tools/list', async () => {
    const { tools } = await mcp.client.listTools();
    show(tools.map((tool) => `${tool.name}: ${tool.description}`).join('\n'));
  });

  await callTool(mcp, 'list_workspaces', {});
  const scene = await callTool(mcp, 'get_scene', { ws: workspace });
  await callTool(mcp, 'types', { ws: workspace });
  await callTool(mcp, 'get_node', { ws: workspace, key: pickNodeKey(scene) });

  await step('resources/templates/list', async () => {
    const { resourceTemplates } = await mcp.client.listResourceTemplates();
    show(resourceTemplates.map((t) => `${t.uriTemplate}  ${t.name} (${t.mimeType ?? 'no type'})`).join('\n'));
  });

  await step('prompts/list', async () => {
    const { prompts } = await mcp.client.listPrompts();
    show(prompts
      .map((p) => `${p.name}(${(p.arguments ?? []).map((a) => a.name).join(', ')}): ${p.description}`)
      .join('\n'));
  });

  await step(`resources/read quorvel://${workspace}`, async () => {
    const { contents } = await mcp.client.readResource({ uri: `quorvel://${workspace}` });
    show(contents.map((c) => `${c.uri} (${c.mimeType ?? 'no type'})\n${c.text ?? '[binary]'}`).join('\n'));
  });
} finally {
  await mcp.close();
}
console.log('\n=== session ended');
