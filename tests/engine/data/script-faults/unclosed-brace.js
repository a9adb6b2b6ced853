// The first error is on line 6.
function f() {
  if (a) {
    return 1;
}
