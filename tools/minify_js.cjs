#!/usr/bin/env node
// Writes a script of the site minified (terser, Debian's node-terser): without comments and
// spaces, local names shortened, dead code dropped. The page's scripts share the names at their
// top, which are kept. The program's runtime is a world of its own: given the few of its
// top-level names that the page uses (KEPT, comma-separated), it has all others shortened and
// those it never uses dropped. Written under a temporary name and renamed when whole, so a failed
// run leaves no half script behind.
// Usage: NODE_PATH=/usr/share/nodejs node minify_js.cjs SOURCE DESTINATION [KEPT]
'use strict';
const fs = require('fs');
const { minify } = require('terser');

function options(kept) {
  if (kept === undefined) return { compress: { passes: 2 }, mangle: true, ecma: 2020 };
  const names = kept.split(',');
  return {
    compress: { passes: 2, toplevel: true, top_retain: names },
    mangle: { toplevel: true, reserved: names },
    ecma: 2020,
  };
}

async function main() {
  const [source, destination, kept] = process.argv.slice(2);
  const { code } = await minify(fs.readFileSync(source, 'utf8'), options(kept));
  const partial = `${destination}.partial`;
  fs.writeFileSync(partial, code);
  fs.renameSync(partial, destination);
}

main().catch((error) => {
  console.error(`minify_js: ${error.message}`);
  process.exit(1);
});
