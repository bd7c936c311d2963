// fs as Node.js 20 has it, plus a globSync that says it is missing.
export * from 'node:fs';
export { default } from 'node:fs';

export function globSync() {
  throw new Error('fs.globSync needs Node.js 22');
}
