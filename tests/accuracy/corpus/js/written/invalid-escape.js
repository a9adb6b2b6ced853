const path = "C:\x4";
console.log(path);
