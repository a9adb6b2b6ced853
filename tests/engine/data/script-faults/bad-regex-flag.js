// The first error is on line 2.
var r = /x/gg;
