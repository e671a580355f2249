// webassembly.mjs -- the npm package's value() on a file's bytes under
// node: prints the median MB/s of ROUNDS calls, after one that warms up.
//
//   node webassembly.mjs PACKAGE FILE ROUNDS

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, file, rounds] = process.argv.slice(2);
const { value } = await import(pathToFileURL(resolve(packageDir, 'index.js')).href);
const bytes = readFileSync(file);
value(bytes);
const seconds = [];
for (let round = 0; round < Number(rounds); ++round) {
    const start = process.hrtime.bigint();
    value(bytes);
    seconds.push(Number(process.hrtime.bigint() - start) / 1e9);
}
seconds.sort((a, b) => a - b);
console.log((bytes.length / 1e6 / seconds[Math.floor(seconds.length / 2)]).toFixed(0));
