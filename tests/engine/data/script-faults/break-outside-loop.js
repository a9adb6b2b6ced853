// The first error is on line 3.
if (true) {
  break;
}
