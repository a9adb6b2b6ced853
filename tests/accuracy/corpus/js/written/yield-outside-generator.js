function counter() {
  let n = 0;
  while (n < 3) {
    yield n++;
  }
}
