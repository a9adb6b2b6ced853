// The first error is on line 3.
"use strict";
let let = 1;
