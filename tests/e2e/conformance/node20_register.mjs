// The pinned conformance suite imports fs.globSync, which Node.js has only
// from version 22, for a command (tier-check) these tests never run. This
// preload (node --import) lets it load on the Node.js 20 of scripts/setup.sh.
import { register } from 'node:module';

register('./node20_hook.mjs', import.meta.url);
