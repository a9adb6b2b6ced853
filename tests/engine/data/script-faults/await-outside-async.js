// The first error is on line 3.
function f() {
  const v = await g();
  return v;
}
