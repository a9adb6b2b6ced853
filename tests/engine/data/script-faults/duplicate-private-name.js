// The first error is on line 4.
class A {
  #a = 1;
  #a = 2;
}
