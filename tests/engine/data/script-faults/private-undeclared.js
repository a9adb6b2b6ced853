// The first error is on line 3.
class A {
  m() { return this.#x; }
}
