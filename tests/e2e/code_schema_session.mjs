// One code_schema call through the official MCP client, as an assistant
// makes it. Usage: node code_schema_session.mjs CANVAS_URL WS AGENT MOUNT PATH
// (scripts/code_picture.sh starts a local canvas server that outlines a
// mounted tree). Prints the tool's summary line; exits 1 on a tool error.

import { connectMcp, textOf } from './harness.mjs';

const [url, ws, agent, mount, path] = process.argv.slice(2);
if (!url || !ws || !agent || !mount || path === undefined) {
  console.error('usage: node code_schema_session.mjs CANVAS_URL WS AGENT MOUNT PATH');
  process.exit(2);
}

const mcp = await connectMcp({ QUORVEL_URL: url });
try {
  const result = await mcp.client.callTool({ name: 'code_schema', arguments: { ws, agent, mount, path } });
  console.log(textOf(result));
  if (result.isError) process.exitCode = 1;
} finally {
  await mcp.close();
}
