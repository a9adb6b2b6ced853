// Script 😀
function f(a) {
  if (a == 1) { return [1, 2; }
  const s = 'open;
}
f(1));
