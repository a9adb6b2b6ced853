// The first error is on line 4.
var a = 1;
var b = 2;
var c = (;
