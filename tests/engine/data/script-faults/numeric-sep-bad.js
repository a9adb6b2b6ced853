// The first error is on line 2.
var n = 1__0;
