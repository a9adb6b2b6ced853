function label(kind) {
  switch (kind) {
    case 1:
      continue;
    default:
      return 'other';
  }
}
