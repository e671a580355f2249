// page.js -- the page's script: runs the evaluator, compiled to WebAssembly,
// on the input as it changes, and keeps the input in the address.
import createEvaluator from './evaluate_page.js';

const expression = document.getElementById('expression');
const file = document.getElementById('file');
const source = document.getElementById('source');
const status = document.getElementById('status');

// The exact bytes evaluated: those typed, as UTF-8, or a file's or a link's
// own, which typing replaces.
let bytes = new Uint8Array();

function explain(evaluator, input) {
    const at = evaluator._malloc(Math.max(input.length, 1));
    evaluator.HEAPU8.set(input, at);
    const json = evaluator._explain_bytes(at, input.length);
    evaluator._free(at);
    if (json === 0) throw new Error('the evaluator ran out of memory');
    const text = evaluator.UTF8ToString(json);
    evaluator._free(json);
    return JSON.parse(text);
}

function show(e) {
    document.getElementById('line').textContent = e.line;
    document.getElementById('value').textContent = e.value;
    document.getElementById('deepest').textContent = String(e.deepest);
    document.getElementById('taken').textContent = e.shown.slice(0, e.mark);
    const end = e.shown.slice(e.mark);
    document.getElementById('end').textContent = end === '' ? ' ' : end;
    document.getElementById('caret').textContent = ' '.repeat(e.mark) + '^';
    const bytesTaken = e.length === 1 ? '1 byte' : `${e.length} bytes`;
    document.getElementById('reason').textContent =
        `The expression took ${bytesTaken} and ended: ${e.reason}.`;
    const notes = document.getElementById('notes');
    notes.replaceChildren(...e.notes.map((note) => {
        const item = document.createElement('li');
        item.textContent = `${note.charAt(0).toUpperCase()}${note.slice(1)}.`;
        return item;
    }));
}

// Writes bytes into the address as base64url, which keeps any byte.
function addressOf(input) {
    let text = '';
    for (let i = 0; i < input.length; i += 0x8000)
        text += String.fromCharCode(...input.subarray(i, i + 0x8000));
    return btoa(text).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function bytesOf(address) {
    const text = atob(address.replaceAll('-', '+').replaceAll('_', '/'));
    return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

function sourceNote(what) {
    source.textContent = what;
}

async function start() {
    const evaluator = await createEvaluator();
    const update = () => {
        show(explain(evaluator, bytes));
        history.replaceState(null, '', bytes.length ? `#${addressOf(bytes)}` : location.pathname);
    };
    expression.addEventListener('input', () => {
        bytes = new TextEncoder().encode(expression.value);
        sourceNote('');
        update();
    });
    file.addEventListener('change', async () => {
        if (!file.files.length) return;
        const chosen = file.files[0];
        bytes = new Uint8Array(await chosen.arrayBuffer());
        expression.value = new TextDecoder().decode(bytes);
        sourceNote(`The bytes of ${chosen.name}, ${bytes.length} of them, exactly as the file holds them; typing replaces them.`);
        update();
    });
    // Takes the input a link holds, when the page opens and when the
    // address changes to another link.
    const fromAddress = () => {
        if (location.hash.length <= 1) return;
        try {
            bytes = bytesOf(location.hash.slice(1));
            expression.value = new TextDecoder().decode(bytes);
            sourceNote('The bytes the link holds; typing replaces them.');
        } catch {
            sourceNote('The link holds no input this page can read.');
        }
    };
    window.addEventListener('hashchange', () => {
        fromAddress();
        update();
    });
    fromAddress();
    update();
    status.textContent = 'Ready: the result follows the input as you type.';
}

start().catch((error) => {
    status.textContent = `The evaluator could not start: ${error.message}`;
});
