#!/usr/bin/env node
// Writes a script of the site minified (terser, Debian's node-terser): without comments and
// spaces, local names shortened, dead code dropped. Names at the top of a script are kept: the
// page's scripts and the program's runtime share them. Written under a temporary name and renamed
// when whole, so a failed run leaves no half script behind.
// Usage: NODE_PATH=/usr/share/nodejs node minify_js.cjs SOURCE DESTINATION
'use strict';
const fs = require('fs');
const { minify } = require('terser');

async function main() {
  const [source, destination] = process.argv.slice(2);
  const { code } = await minify(fs.readFileSync(source, 'utf8'),
    { compress: { passes: 2 }, mangle: true, ecma: 2020 });
  const partial = `${destination}.partial`;
  fs.writeFileSync(partial, code);
  fs.renameSync(partial, destination);
}

main().catch((error) => {
  console.error(`minify_js: ${error.message}`);
  process.exit(1);
});
