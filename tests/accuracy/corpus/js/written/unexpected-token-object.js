const settings = {
  width: 100,
  height: 200
  depth: 3,
};
