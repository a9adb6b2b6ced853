const words = ['a', 'b'];
const pattern = /([a-z]+/;
console.log(words.filter((w) => pattern.test(w)));
