// The first error is on line 3.
for (;;) {
  continue nowhere;
}
