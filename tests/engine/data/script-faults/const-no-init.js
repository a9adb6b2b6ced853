// The first error is on line 3.
var a;
const b;
