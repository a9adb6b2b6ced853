// The first error is on line 3.
const a = 1;
const r = /a(b/;
