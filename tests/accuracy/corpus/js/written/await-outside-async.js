function load(url) {
  const response = fetch(url);
  const data = await response.json();
  return data;
}
