// The first error is on line 3.
function f() {
  return super.x;
}
