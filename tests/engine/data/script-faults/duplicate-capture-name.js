// The first error is on line 2.
const r = /(?<a>x)(?<a>y)/;
