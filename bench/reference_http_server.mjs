// The reference of the HTTP benchmark: an MCP server built on the official
// TypeScript SDK v2 (@modelcontextprotocol/server, createMcpHandler: both
// eras at one endpoint, a server instance per request as the SDK serves
// them) that offers the same tools as quorvel_mcp, read from a file holding
// quorvel_mcp's own tools/list answer, over plain node:http on loopback.
//
//   node reference_http_server.mjs TOOLS.json NODE_MODULES
//
// Prints "listening on http://127.0.0.1:PORT/mcp" once it listens on a free
// port; ends on SIGTERM. A tool call answers with one text item naming the
// tool; the benchmark only times tools/list.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

const [toolsFile, nodeModules] = process.argv.slice(2);
if (!toolsFile || !nodeModules) {
  process.stderr.write('usage: node reference_http_server.mjs TOOLS.json NODE_MODULES\n');
  process.exit(2);
}

const require = createRequire(path.join(path.resolve(nodeModules), 'reference_http_server.cjs'));
const { McpServer, createMcpHandler } = require('@modelcontextprotocol/server');
const { z } = require('zod/v4');

const tools = JSON.parse(readFileSync(toolsFile, 'utf8'));
function makeServer() {
  const server = new McpServer({ name: 'quorvel-reference', version: '0.1.0' });
  for (const tool of tools) {
    server.registerTool(
      tool.name,
      { description: tool.description, inputSchema: z.fromJSONSchema(tool.inputSchema) },
      async () => ({ content: [{ type: 'text', text: tool.name }] }),
    );
  }
  return server;
}
const handler = createMcpHandler(makeServer);

// node:http to the web-standard face of the handler and back.
const http = createServer(async (incoming, outgoing) => {
  const chunks = [];
  for await (const chunk of incoming) chunks.push(chunk);
  const body = Buffer.concat(chunks);
  const request = new Request(`http://${incoming.headers.host}${incoming.url}`, {
    method: incoming.method,
    headers: incoming.headers,
    body: body.length > 0 ? body : undefined,
  });
  const response = await handler.fetch(request);
  outgoing.writeHead(response.status, Object.fromEntries(response.headers));
  outgoing.end(Buffer.from(await response.arrayBuffer()));
});
http.listen(0, '127.0.0.1', () => {
  process.stdout.write(`listening on http://127.0.0.1:${http.address().port}/mcp\n`);
});
process.on('SIGTERM', () => process.exit(0));
