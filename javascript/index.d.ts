// index.d.ts -- the package's types.

/**
 * The bytes of an input file: a string is evaluated as its UTF-8 encoding,
 * a Uint8Array (a Node.js Buffer too) as the bytes it views.
 */
export type Input = string | Uint8Array;

/**
 * What ended an expression. No rule reports an error: the first character
 * that none takes ends the expression, and nothing after it is read.
 * - `character`: a character no rule takes after an operand, the byte at `length`;
 * - `line end`: a line end (LF, or CR LF) outside brackets, at `length`;
 * - `end of file`: the byte 0x1A, which ends a text-mode file, at `length`;
 * - `end of input`: the end of the bytes: `length` is their number;
 * - `nesting limit`: an opening bracket beyond the nesting limit: the value is NaN.
 */
export type Ending = 'character' | 'line end' | 'end of file' | 'end of input' | 'nesting limit';

/** A value and where its expression ended: it took the first `length` bytes. */
export interface Evaluation {
    value: number;
    length: number;
    ending: Ending;
}

/** Why an expression ended where it did, and what else made its value. */
export interface Explanation {
    /** The line the program writes. */
    line: string;
    /** The value in up to 17 significant digits, as `14`, `-infinity` or `-NaN`, a NaN's sign kept. */
    value: string;
    /** The bytes the expression took. */
    length: number;
    ending: Ending;
    /** The end of the bytes taken and what ended them, control characters made visible, as `\n`. */
    shown: string;
    /** Where in `shown` the expression ended. */
    mark: number;
    /** Why it ended, in words. */
    reason: string;
    /** What else made the value, in words: characters that stood in for closing brackets. */
    notes: string[];
    /** How many brackets were open at most. */
    deepest: number;
    /** All of it in lines, as `evaluate --explain` shows it and the page does. */
    text: string;
}

/**
 * The value of the expression in an input file holding these bytes, as the
 * evaluate program computes it: read in text mode (CR LF is a line end, the
 * byte 0x1A ends the file), every step with a 64-bit significand, and NaN
 * where too many brackets would be open at once. A NaN's sign is not kept
 * by every JavaScript engine: `line()` tells the line.
 */
export function value(input: Input): number;

/** The line the evaluate program writes for these bytes, without its line end. */
export function line(input: Input): string;

/** `value(input)`, and where the expression ended, from the same evaluation. */
export function evaluationOf(input: Input): Evaluation;

/** The line and value of these bytes, where the expression ended and why. */
export function explain(input: Input): Explanation;

/** The evaluator's version, "major.minor.patch". */
export const version: string;
