// index.js -- the package's module: the evaluator, compiled to WebAssembly,
// called on the bytes of an input, a string as UTF-8 or a Uint8Array as it
// is. The evaluator is ready once the module has loaded, so every call
// returns at once.
import createEvaluator from './evaluator.js';

const evaluator = await createEvaluator();

// The names of evaluate::ending's values, in its order, as explain gives them.
const endings = ['character', 'line end', 'end of file', 'end of input', 'nesting limit'];

// The longest line, 23 characters, and its NUL.
const lineSize = 24;

const encoder = new TextEncoder();

function bytesOf(input) {
    if (typeof input === 'string') return encoder.encode(input);
    // Holds for a Uint8Array of another realm, such as a frame's, and a Buffer.
    if (Object.prototype.toString.call(input) === '[object Uint8Array]') return input;
    throw new TypeError('an input is a string or a Uint8Array');
}

// Calls `call` with the input's bytes copied into the evaluator's memory,
// their size, and `scratch` bytes before them, as malloc aligns them, for
// the call to write; and frees them after.
function withBytes(input, scratch, call) {
    const bytes = bytesOf(input);
    const at = evaluator._malloc(Math.max(scratch + bytes.length, 1));
    if (at === 0) throw new RangeError('the evaluator has no memory for an input this long');
    try {
        // The memory may have grown in malloc, which makes a new view of it.
        evaluator.HEAPU8.set(bytes, at + scratch);
        return call(at + scratch, bytes.length, at);
    } finally {
        evaluator._free(at);
    }
}

export function value(input) {
    return withBytes(input, 0, (at, size) => evaluator._evaluate_value(at, size));
}

export function line(input) {
    return withBytes(input, lineSize, (at, size, scratch) => {
        evaluator._evaluate_line(at, size, scratch, lineSize);
        return evaluator.UTF8ToString(scratch);
    });
}

export function evaluationOf(input) {
    return withBytes(input, 8, (at, size, scratch) => {
        const value = evaluator._evaluation_of_bytes(at, size, scratch);
        const [length, ending] = new Uint32Array(evaluator.HEAPU8.buffer, scratch, 2);
        return { value, length, ending: endings[ending] };
    });
}

export function explain(input) {
    return withBytes(input, 0, (at, size) => {
        const json = evaluator._explain_bytes(at, size);
        if (json === 0) throw new RangeError('the evaluator ran out of memory');
        try {
            return JSON.parse(evaluator.UTF8ToString(json));
        } finally {
            evaluator._free(json);
        }
    });
}

export const version = evaluator.UTF8ToString(evaluator._evaluate_version());
