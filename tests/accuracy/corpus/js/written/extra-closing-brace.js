function one() {
  return 1;
}
}
console.log(one());
