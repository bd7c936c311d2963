// The reference for the protocol and start-up benchmarks: an MCP server built
// on the official TypeScript SDK (McpServer over the stdio transport) that
// offers the same tools as quorvel_mcp. The tool list is read at start from
// a file holding quorvel_mcp's own tools/list answer, so names, descriptions
// and input schemas come from the binary itself; the SDK only accepts input
// schemas as zod schemas, so each JSON schema goes through zod's
// fromJSONSchema and the SDK turns it back into JSON for tools/list.
//
//   node reference_server.mjs TOOLS.json NODE_MODULES
//
// TOOLS.json: the "tools" array of a tools/list answer. NODE_MODULES: the
// folder holding @modelcontextprotocol/sdk and zod (tests/e2e/node_modules).
// A tool call answers with one text item naming the tool; the benchmarks
// only time ping, tools/list and initialize.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [toolsFile, nodeModules] = process.argv.slice(2);
if (!toolsFile || !nodeModules) {
  process.stderr.write('usage: node reference_server.mjs TOOLS.json NODE_MODULES\n');
  process.exit(2);
}

const require = createRequire(path.join(path.resolve(nodeModules), 'reference_server.cjs'));
const { McpServer } = require('@modelcontextprotocol/sdk/server/mcp.js');
const { StdioServerTransport } = require('@modelcontextprotocol/sdk/server/stdio.js');
const { z } = require('zod/v4');

const server = new McpServer({ name: 'quorvel-reference', version: '0.1.0' });
for (const tool of JSON.parse(readFileSync(toolsFile, 'utf8'))) {
  server.registerTool(
    tool.name,
    { description: tool.description, inputSchema: z.fromJSONSchema(tool.inputSchema) },
    async () => ({ content: [{ type: 'text', text: tool.name }] }),
  );
}

// The host ends a stdio server by closing its input.
process.stdin.on('end', () => process.exit(0));
await server.connect(new StdioServerTransport());
