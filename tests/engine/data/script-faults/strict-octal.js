// The first error is on line 3.
"use strict";
var n = 0755;
