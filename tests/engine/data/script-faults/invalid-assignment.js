// The first error is on line 3.
let a = 1;
a + 1 = 2;
