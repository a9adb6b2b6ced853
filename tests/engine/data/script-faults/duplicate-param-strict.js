// The first error is on line 3.
"use strict";
function f(a, a) {}
