// The first error is on line 5: the parser names the brace before it.
function one() {
  return 1;
}
}
