// A valid file of current syntax: classes with private fields, optional
// chaining, nullish assignment, async iteration, numeric separators.
class Counter {
  #count = 0;
  static #instances = 0;
  constructor(start = 0) { this.#count = start; Counter.#instances++; }
  get value() { return this.#count; }
  increment(by = 1_000) { this.#count += by; return this; }
  static get instances() { return Counter.#instances; }
}
async function* ticks(n) { for (let i = 0; i < n; i++) yield i; }
async function main(options) {
  const limit = options?.limit ?? 3;
  let total = 0;
  for await (const t of ticks(limit)) total += t ** 2;
  const { a = 1, ...rest } = { b: 2, c: 3 };
  options.cache ||= new Map();
  return [new Counter(total).increment().value, a, rest, /(?<year>\d{4})/u.exec('2024')?.groups.year];
}
main({}).then((r) => console.log(r), console.error);
