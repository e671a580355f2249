// page.js -- the page's script: runs the evaluator of the npm package beside
// it on the input as it changes, and keeps the input in the address.

const expression = document.getElementById('expression');
const file = document.getElementById('file');
const source = document.getElementById('source');
const status = document.getElementById('status');

// The exact bytes evaluated: those typed, as UTF-8, or a file's or a link's
// own, which typing replaces.
let bytes = new Uint8Array();

// Shows the explanation's text, the one the program's --explain shows, or
// why there is none.
function show(text) {
    document.getElementById('explanation').textContent = text;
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

// The longest input the address keeps: browsers cap its length, and a link
// of megabytes is no link to share.
const longestAddressed = 64 * 1024;

async function start() {
    // Imported here, so that a failure to load it is shown.
    const { explain } = await import('./x87-evaluate/index.js');
    const ready = 'Ready: the result follows the input as you type.';
    // Shows the result and keeps the input in the address, or says why not.
    const update = () => {
        try {
            show(explain(bytes).text);
            status.textContent = ready;
        } catch (error) {
            status.textContent = `No result: ${error.message}.`;
            show(status.textContent);
            return;
        }
        if (bytes.length > longestAddressed) {
            history.replaceState(null, '', location.pathname);
            sourceNote(`${source.textContent} The address does not keep an input this long.`.trim());
        } else {
            history.replaceState(null, '', bytes.length ? `#${addressOf(bytes)}` : location.pathname);
        }
    };
    expression.addEventListener('input', () => {
        bytes = new TextEncoder().encode(expression.value);
        sourceNote('');
        update();
    });
    file.addEventListener('change', async () => {
        if (!file.files.length) return;
        const chosen = file.files[0];
        try {
            bytes = new Uint8Array(await chosen.arrayBuffer());
        } catch (error) {
            status.textContent = `${chosen.name} could not be read: ${error.message}.`;
            return;
        }
        expression.value = new TextDecoder().decode(bytes);
        sourceNote(`The bytes of ${chosen.name}, ${bytes.length} of them, exactly as the file holds them; typing replaces them.`);
        update();
    });
    // Takes the input a link holds, when the page opens and when the
    // address changes to another link, or to none.
    const fromAddress = () => {
        if (location.hash.length <= 1) {
            bytes = new Uint8Array();
            expression.value = '';
            sourceNote('');
            return;
        }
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
}

start().catch((error) => {
    status.textContent = `The evaluator could not start: ${error.message}`;
});
