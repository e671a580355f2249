// types_test.ts -- a program that uses the npm package as its README says,
// which TypeScript's compiler must accept, but for the lines that it is told
// to expect an error in, which it must reject.
import {
    evaluationOf,
    explain,
    line,
    value,
    version,
    type Ending,
    type Evaluation,
    type Explanation,
    type Input,
} from 'x87-evaluate';

const inputs: Input[] = ['2+3 abc', new Uint8Array([0x31, 0x2f, 0x33])];
for (const input of inputs) {
    const number: number = value(input);
    const text: string = line(input);
    const e: Evaluation = evaluationOf(input);
    const x: Explanation = explain(input);
    const shown: [number, string, number, string, string, number, string[], number, string] =
        [number, text, e.length, x.value, x.shown, x.mark, x.notes, x.deepest, x.text];
    const ending: Ending = x.ending;
    // Every ending is named, and no other.
    switch (e.ending) {
        case 'character':
        case 'line end':
        case 'end of file':
        case 'end of input':
        case 'nesting limit':
            break;
        default: {
            const unnamed: never = e.ending;
        }
    }
}
const release: string = version;

// @ts-expect-error: a number is no input
value(5);
// @ts-expect-error: an ArrayBuffer is no input
line(new ArrayBuffer(2));
// @ts-expect-error: no ending is named so
const misnamed: Ending = 'line_end';
