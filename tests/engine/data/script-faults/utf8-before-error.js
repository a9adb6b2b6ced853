// The first error is on line 3.
const s = "été 😀";
const t = s +;
