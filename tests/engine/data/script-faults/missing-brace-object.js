// The first error is on line 5.
var o = {
  a: 1,
  b: 2
;
var c = 3;
