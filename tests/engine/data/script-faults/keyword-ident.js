// The first error is on line 3.
var x = 1;
var class = 2;
