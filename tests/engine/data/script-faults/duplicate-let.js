// The first error is on line 4.
let a = 1;
let b = 2;
let a = 3;
