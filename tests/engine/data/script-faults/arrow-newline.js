// The first error is on line 3.
var f = (a)
=> a;
