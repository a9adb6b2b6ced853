// A declaration whose value was never typed.
const limit = 10;
var x = ;
console.log(limit, x);
