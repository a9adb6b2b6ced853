// The first error is on line 2.
var a = (1 + 2));
