// The first error is on line 3.
const o = {
  get x(a) { return a; },
};
