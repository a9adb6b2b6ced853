const options = {};
let class = 'wide';
options.className = class;
