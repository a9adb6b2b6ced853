"use strict";
function pair(a, a) {
  return [a, a];
}
