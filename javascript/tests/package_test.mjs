// package_test.mjs -- the npm package, installed from its tarball, under
// Node's test runner: the black-box table's lines, the nesting limit and
// long input, through every call and both kinds of input; and the README's
// example.
//
//   LINE_CASES=line_cases.json README=README.md node --test package_test.mjs

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { evaluationOf, explain, line, value, version } from 'x87-evaluate';

const table = JSON.parse(readFileSync(process.env.LINE_CASES, 'utf8'));
const bytesOf = (hex) => new Uint8Array(Buffer.from(hex, 'hex'));
const nan = '-1.#IND0000000000E+0000';

// The input as a string where its bytes are UTF-8, which encodes back to them.
function asString(bytes) {
    try {
        return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
    } catch {
        return undefined;
    }
}

// Every call agrees on the input: the line, the value and where it ended.
function expectLine(input, expected) {
    assert.equal(line(input), expected);
    const e = evaluationOf(input);
    assert.ok(Object.is(e.value, value(input)), `evaluationOf gives ${e.value}, value ${value(input)}`);
    const x = explain(input);
    assert.equal(x.line, expected);
    assert.deepEqual({ length: x.length, ending: x.ending }, { length: e.length, ending: e.ending });
}

describe('the black-box table', () => {
    for (const [n, c] of table.lines.entries()) {
        const bytes = bytesOf(c.input);
        const shown = JSON.stringify(Buffer.from(bytes).toString('latin1').slice(0, 40));
        test(`${c.table} ${n}: ${shown}`, () => {
            expectLine(bytes, c.line);
            const text = asString(bytes);
            if (text !== undefined) expectLine(text, c.line);
        });
    }
});

describe('deep and long inputs of the table', () => {
    for (const [n, d] of table.deep_inputs.entries()) {
        const bracket = Buffer.from(d.bracket, 'hex').toString('latin1');
        test(`${d.table} ${n}: ${d.depth} x ${JSON.stringify(bracket)}`, () => {
            const input = Buffer.from(d.before, 'hex').toString('latin1') + bracket.repeat(d.depth) +
                Buffer.from(d.after, 'hex').toString('latin1') + (d.closed ? ')'.repeat(d.depth) : '');
            assert.equal(line(input), d.line);
        });
    }
});

describe('the nesting limit', () => {
    test('a million brackets open evaluate', () => {
        assert.equal(value(`${'('.repeat(1000000)}7`), 7);
        assert.deepEqual(evaluationOf(`${'('.repeat(1000000)}7`),
            { value: 7, length: 1000001, ending: 'end of input' });
    });
    test('one more gives the NaN line, and reading goes on past it', () => {
        const input = `${'('.repeat(1000001)}7`;
        assert.equal(line(input), nan);
        const e = evaluationOf(input);
        assert.ok(Number.isNaN(e.value));
        assert.deepEqual({ length: e.length, ending: e.ending },
            { length: 1000002, ending: 'nesting limit' });
    });
});

describe('a 40 MB input', () => {
    // 20,000,001 ones added, 40,000,001 bytes.
    const text = `${'1+'.repeat(20000000)}1`;
    const bytes = new TextEncoder().encode(text);
    for (const [kind, input] of [['a string', text], ['a Uint8Array', bytes]]) {
        test(`as ${kind}`, () => {
            assert.equal(line(input), '2.00000000000000E+0007');
            assert.deepEqual(evaluationOf(input),
                { value: 20000001, length: 40000001, ending: 'end of input' });
            assert.equal(explain(input).line, '2.00000000000000E+0007');
        });
    }
    test('followed by a short one, which evaluates as ever', () => {
        line(bytes);
        assert.equal(line('2+3*4'), '1.40000000000000E+0001');
    });
});

describe('inputs', () => {
    test('a string is evaluated as its UTF-8 bytes', () => {
        // "é" is the bytes C3 A9: the first closes the bracket, the second
        // ends the expression. As one byte or one code unit, it would only
        // close the bracket, and the value would be 3.
        const utf8 = { value: 1, length: 3, ending: 'character' };
        assert.deepEqual(evaluationOf('(1é+2'), utf8);
        assert.deepEqual(evaluationOf(new Uint8Array([0x28, 0x31, 0xC3, 0xA9, 0x2B, 0x32])), utf8);
    });
    test('a Uint8Array is read as the bytes it views, no more', () => {
        const buffer = new Uint8Array([0x39, 0x2B, 0x31, 0x2B, 0x32, 0x39]);
        assert.equal(value(buffer.subarray(2, 5)), 3);
        assert.equal(value(Buffer.from('4*5')), 20);
    });
    test('NUL bytes, carriage returns and 0x1A are bytes of the input', () => {
        assert.equal(value('2+\x003'), 2);
        assert.equal(value('(2\r\n*3'), 6);
        assert.deepEqual(evaluationOf('1+2\x1A+3'), { value: 3, length: 3, ending: 'end of file' });
    });
    test('anything else is refused', () => {
        for (const input of [5, null, undefined, ['2'], new Uint16Array(2), new ArrayBuffer(2)])
            for (const call of [value, line, evaluationOf, explain])
                assert.throws(() => call(input), TypeError);
    });
});

test('explain gives what the page shows', () => {
    assert.deepEqual(explain('(2a+1)'), {
        line: '3.00000000000000E+0000',
        value: '3',
        length: 5,
        ending: 'character',
        shown: '(2a+1)',
        mark: 5,
        reason: '")" with no bracket open to close',
        notes: ['"a" at byte 3 closed a bracket: inside brackets, any character after an operand does'],
        deepest: 1,
        text: 'The expression took 5 bytes of input.txt, to here:\n' +
            '  (2a+1)\n' +
            '       ^\n' +
            'Why it ended: ")" with no bracket open to close.\n' +
            'Note: "a" at byte 3 closed a bracket: inside brackets, ' +
            'any character after an operand does.\n' +
            'Brackets open at most: 1\n' +
            'Value: 3\n' +
            'Line: 3.00000000000000E+0000\n',
    });
    assert.equal(explain('0/0').value, '-NaN');
});

test('the version is the package\'s', () => {
    const manifest = new URL('node_modules/x87-evaluate/package.json', import.meta.url);
    const installed = JSON.parse(readFileSync(manifest, 'utf8'));
    assert.equal(version, installed.version);
});

test('the README\'s example prints what the README says', () => {
    // Cut at the fences: the first block of JavaScript, the words after it,
    // and the block of what it prints, after the rest of its fence's line.
    const parts = readFileSync(process.env.README, 'utf8').split(/^```/m);
    const at = parts.findIndex((part) => part.startsWith('js\n'));
    assert.ok(at > 0, 'the README has no block of JavaScript');
    const printed = parts[at + 2].slice(parts[at + 2].indexOf('\n') + 1);
    const example = parts[at].slice('js\n'.length);
    const output = execFileSync(process.execPath, ['--input-type=module', '-e', example], { encoding: 'utf8' });
    assert.equal(output, printed);
});
