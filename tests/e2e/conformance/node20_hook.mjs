// Resolves the suite's own imports of fs to node20_fs.mjs; nothing else changes.
const suite = '/@modelcontextprotocol/conformance/';

export async function resolve(specifier, context, next) {
  if ((specifier === 'fs' || specifier === 'node:fs') && context.parentURL?.includes(suite)) {
    return { url: new URL('./node20_fs.mjs', import.meta.url).href, shortCircuit: true };
  }
  return next(specifier, context);
}
