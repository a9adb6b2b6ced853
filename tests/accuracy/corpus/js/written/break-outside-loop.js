function find(list, wanted) {
  if (list.length === 0) {
    break;
  }
  return list.indexOf(wanted);
}
