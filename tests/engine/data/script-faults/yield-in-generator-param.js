// The first error is on line 3.
function* g() {
  var yield = 1;
}
