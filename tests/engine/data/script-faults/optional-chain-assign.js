// The first error is on line 3.
var o = {};
o?.a = 1;
