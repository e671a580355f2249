// page_test.mjs -- the page in a browser: Chromium, headless, driven by
// puppeteer-core, loads the page from a server on 127.0.0.1 started here and
// checks the line and the end shown for each of the README's surprises.
//
//   node page_test.mjs PAGE_DIRECTORY SCREENSHOT_FILE [BROWSER]

import { createServer } from 'node:http';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pageDirectory, screenshotFile, browserPath = '/usr/bin/chromium'] = process.argv.slice(2);

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
};

// Serves the page's directory, as any static server would.
function serve() {
    const server = createServer(async (request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        const file = join(pageDirectory, path.endsWith('/') ? `${path}index.html` : path);
        try {
            const body = await readFile(file);
            response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const lines = {
    0: '0.00000000000000E+0000',
    2: '2.00000000000000E+0000',
    3: '3.00000000000000E+0000',
    5: '5.00000000000000E+0000',
};

// Each input is typed where a keyboard can type it, else given in the
// address. `end` is what stands from the caret on, where the expression
// ended: the character that ended it, or nothing where the input did.
const cases = [
    { input: '2+3 abc', value: 5, taken: '2+3 ', end: 'a', reason: '"a" after an operand' },
    { input: '2(3)', value: 2, taken: '2', end: '(', reason: 'a bracket right after an operand' },
    { input: 'abc', value: 0, taken: '', end: 'a', reason: '"a" where an operand was due' },
    { input: '\t2+2', value: 0, taken: '', end: '\\t', reason: '"\\t" where an operand was due' },
    { input: '2\t+2', value: 2, taken: '2', end: '\\t', reason: '"\\t" after an operand' },
    { input: '\xEF\xBB\xBF2+2', value: 0, taken: '', end: '\\xEF', reason: 'a byte-order mark' },
    { input: '\xFF\xFE2\x00+\x002\x00', value: 0, taken: '', end: '\\xFF', reason: 'a byte-order mark' },
    { input: '2+\n3', value: 2, taken: '2+', end: '\\n', reason: 'a line end outside brackets' },
    { input: '(2\n+3', value: 5, taken: '(2\\n+3', end: '', reason: 'the end of the input',
      note: '"\\n" at byte 3 closed a bracket' },
    { input: '(2a+1)', value: 3, taken: '(2a+1', end: ')', reason: '")" with no bracket open to close',
      note: '"a" at byte 3 closed a bracket' },
    { input: '(1+2', value: 3, taken: '(1+2', end: '',
      reason: 'the end of the input; it closed the bracket still open' },
    { input: '1+2\r\n+3', value: 3, taken: '1+2', end: '\\r\\n', reason: 'a line end outside brackets' },
    { input: '1+2\x1A+3', value: 3, taken: '1+2', end: '\\x1A', reason: 'the byte 0x1A' },
    { input: '2* (3)', value: 0, taken: '2* ', end: '(', reason: 'a space before a bracket' },
    { input: '(2) + 1', value: 2, taken: '(2)', end: ' ', reason: 'a space after a bracket' },
];

// The input's bytes: each character of these strings is one byte.
function bytesOf(input) {
    return Uint8Array.from(input, (c) => c.charCodeAt(0));
}

function addressOf(input) {
    return Buffer.from(bytesOf(input)).toString('base64url');
}

const typeable = (input) => /^[\x20-\x7E\n]*$/.test(input);

// What the page shows, read from the explanation's lines: the bytes shown,
// cut at the caret under them, why it ended, the notes and the line.
async function shown(page) {
    const { text, address } = await page.evaluate(() => ({
        text: document.getElementById('explanation').textContent,
        address: location.hash.slice(1),
    }));
    const lines = text.split('\n');
    const [, bytesShown = '', caret = ''] = lines;
    const mark = caret.indexOf('^');
    const after = (start) => lines.filter((l) => l.startsWith(start)).map((l) => l.slice(start.length));
    return {
        line: after('Line: ')[0],
        taken: bytesShown.slice(2, mark),
        end: bytesShown.slice(mark),
        reason: after('Why it ended: ')[0] ?? '',
        notes: after('Note: '),
        address,
    };
}

// Opens the page afresh, as a link does.
async function ready(page, url) {
    await page.goto('about:blank');
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ready'));
}

let failures = 0;
function expect(what, actual, expected) {
    if (actual !== expected) {
        console.error(`${what}: got ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
        ++failures;
    }
}

const server = await serve();
const home = `http://127.0.0.1:${server.address().port}/`;
// Chromium's sandbox cannot start as root.
const browser = await puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
try {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 860 });
    for (const c of cases) {
        const name = JSON.stringify(c.input);
        if (typeable(c.input)) {
            await ready(page, home);
            // The keyboard alone reaches the expression: it is the first field.
            await page.keyboard.press('Tab');
            expect(`${name}: focus`, await page.evaluate(() => document.activeElement.id), 'expression');
            await page.keyboard.type(c.input);
        } else {
            await ready(page, `${home}#${addressOf(c.input)}`);
        }
        const s = await shown(page);
        expect(`${name}: line`, s.line, lines[c.value]);
        expect(`${name}: taken`, s.taken, c.taken);
        expect(`${name}: end`, s.end, c.end);
        expect(`${name}: reason`, s.reason.startsWith(c.reason), true);
        if (c.note)
            expect(`${name}: note`, s.notes.some((n) => n.includes(c.note)), true);
        // The address keeps the input, and opening it shows the same.
        expect(`${name}: address`, s.address, addressOf(c.input));
        await ready(page, `${home}#${s.address}`);
        expect(`${name}: from the address`, JSON.stringify(await shown(page)), JSON.stringify(s));
    }
    // A file's bytes are evaluated as they are, CR LF and all, and a long
    // one, which grows the evaluator's memory, is no link; a short input
    // after it evaluates as ever.
    const files = await mkdtemp(join(tmpdir(), 'page-test-'));
    try {
        const opened = [
            { name: 'crlf.txt', input: '1+2\r\n+3', line: lines[3], end: '\\r\\n', address: addressOf('1+2\r\n+3') },
            { name: 'long.txt', input: `${'1+'.repeat(20000000)}1`, line: '2.00000000000000E+0007', end: '', address: '' },
        ];
        await ready(page, home);
        for (const o of opened) {
            await writeFile(join(files, o.name), o.input, 'latin1');
            const chooser = await page.$('#file');
            await chooser.uploadFile(join(files, o.name));
            await page.waitForFunction((name) => document.getElementById('source').textContent.includes(name), {}, o.name);
            const s = await shown(page);
            expect(`${o.name}: line`, s.line, o.line);
            expect(`${o.name}: end`, s.end, o.end);
            expect(`${o.name}: address`, s.address, o.address);
        }
    } finally {
        await rm(files, { recursive: true, force: true });
    }
    await page.focus('#expression');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type('2+3*4');
    expect('after a long file: line', (await shown(page)).line, '1.40000000000000E+0001');

    // An address without an input empties the page.
    await page.evaluate(() => { location.hash = ''; });
    await page.waitForFunction(() => document.getElementById('expression').value === '');
    expect('an empty address', (await shown(page)).line, lines[0]);
    expect('an empty address: no input in it', await page.evaluate(() => location.href.includes('#')), false);

    // Opened from a file, where a browser loads no module, the page says
    // how to serve its folder.
    await page.goto('about:blank');
    await page.goto(pathToFileURL(join(pageDirectory, 'index.html')).href);
    const fromFile = await page.evaluate(() => document.getElementById('status').textContent);
    expect('from a file: how to serve it',
        fromFile.includes(`http.server --bind 127.0.0.1 --directory ${resolve(pageDirectory)} 8000`), true);

    await ready(page, home);
    await page.focus('#expression');
    await page.keyboard.type('(2a+1) * 3');
    await page.screenshot({ path: screenshotFile, fullPage: true });
} finally {
    await browser.close();
    server.close();
}
if (failures) {
    console.error(`${failures} checks failed`);
    process.exit(1);
}
console.log(`the page showed the line and the end of all ${cases.length} inputs`);
