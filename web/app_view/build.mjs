// Bundles the canvas view into one HTML file with its script inline, so it
// needs nothing from elsewhere under a host's strictest content policy, and
// writes it where the C++ build embeds it. With --check it writes nothing
// and fails when the committed file differs from a fresh build: the bundle
// is made from the versions the lockfile pins, so it must come out the same.

import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
if (!existsSync(path.join(here, 'node_modules', 'esbuild'))) {
  console.error(`${here}/node_modules is missing: run scripts/setup.sh (it runs npm ci there)`);
  process.exit(1);
}
const { build } = await import('esbuild');
const template = path.join(here, 'src', 'index.html');
const output = path.resolve(here, '..', '..', 'quorvel_mcp', 'app_view', 'canvas_view.html');
const placeholder = '<!-- view script -->';

async function bundledScript() {
  const result = await build({
    entryPoints: [path.join(here, 'src', 'main.js')],
    bundle: true,
    format: 'esm',
    target: 'es2022',
    minify: true,
    legalComments: 'eof',
    charset: 'utf8',
    write: false,
    logLevel: 'warning',
  });
  return result.outputFiles[0].text;
}

// The script goes inside a <script> element, which the first "</script"
// in it would end early.
const inlineSafe = (script) => script.replaceAll('</script', '<\\/script');

const page = readFileSync(template, 'utf8');
if (!page.includes(placeholder)) throw new Error(`${template} has no ${placeholder}`);
const script = await bundledScript();
const html = page.replace(placeholder, () => `<script type="module">${inlineSafe(script)}</script>`);

if (process.argv.includes('--check')) {
  const committed = readFileSync(output, 'utf8');
  if (committed !== html) {
    console.error(`${output} differs from a fresh build: run npm run build in ${here} and commit the result`);
    process.exit(1);
  }
  console.log(`${output} matches a fresh build (${html.length} characters)`);
} else {
  writeFileSync(output, html);
  console.log(`wrote ${output} (${html.length} characters)`);
}
