function area(r) {
  let pi = 3.14159;
  let pi = Math.PI;
  return pi * r * r;
}
