// The first error is on line 4.
var s = `abc ${1}
var t = 1;
