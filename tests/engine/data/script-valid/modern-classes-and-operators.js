class Counter {
  #count = 0;
  static instances = 0;
  name = "c";
  static #secret = 1n;
  static { Counter.instances = 0; }
  #inc() { return ++this.#count; }
  get value() { return this.#count; }
  static has(o) { return #count in o; }
}
const obj = { a: { b: null } };
const x = obj?.a?.b ?? 42;
let y = null;
y ??= 5;
y ||= 6;
y &&= 7;
const big = 12_345_678n * 2n;
const sep = 1_000_000.5_0;
async function* gen() { yield 1; yield await Promise.resolve(2); }
async function run() { for await (const v of gen()) console.log(v); }
const re = /(?<year>\d{4})-(?<month>\d{2})/u;
const dot = /a.b/s;
const idx = /a(b)/d;
const m = '2020-01'.match(re)?.groups?.year;
const fn = obj.a?.method?.();
const arr = [1, 2, 3].at?.(-1);
label: for (const k of [1]) { if (k) continue label; }
const { a, ...rest } = { a: 1, b: 2 };
const spread = [...arr ?? []];
try { JSON.parse("x"); } catch { }
const tagged = String.raw`a${1}b`;
