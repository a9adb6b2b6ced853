// The first error is on line 4.
"use strict";
const o = {};
with (o) { }
