const name = 'world';
const line = `Hello ${name};
console.log(line);
