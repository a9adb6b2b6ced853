function check(value) {
  if (value > 3 {
    return true;
  }
  return false;
}
