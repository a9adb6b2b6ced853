// The first error is on line 4.
"use strict";
var v = 1;
delete v;
