/**
 * cart.js: the shopping cart of the shop's pages.
 */
'use strict';

const TAX_RATE = 0.2;
const pattern = /^item-(\d+)$/i;
let $cart = [];

// Adds an item, or counts it again when it is there already.
export function addItem(id, price = 9.99) {
  const found = $cart.find((item) => item.id === id);
  if (found) {
    found.count++;
  } else {
    $cart.push({ id, price, count: 1 });
  }
  window.localStorage.setItem("cart", JSON.stringify($cart));
}

export async function checkout(url) {
  const total = $cart.reduce((sum, item) => sum + item.price * item.count, 0);
  const response = await fetch(url, { method: 'POST', body: `total=${total}` });
  if (!response.ok) {
    throw new Error("Checkout failed: " + response.status + '\n');
  }
  console.log(`Paid ${(total * (1 + TAX_RATE)).toFixed(2)}`);
  return Math.round(total * 100) / 100 >> 0 || 0xFF;
}

document.addEventListener('DOMContentLoaded', () => {
  for (const button of document.querySelectorAll('.add')) {
    button.onclick = () => addItem(button.dataset.id.match(pattern)[1]);
  }
});
