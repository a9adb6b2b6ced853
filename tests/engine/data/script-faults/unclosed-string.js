// The first error is on line 2.
var s = "abc;
var t = 1;
