const add = (a, b) => a + b;
const bad = (a + 1) => a;
console.log(add(1, 2), bad);
