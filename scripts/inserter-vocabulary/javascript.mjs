// The JavaScript inserter: statements, functions and classes, the common
// methods of the built-in objects, the DOM, events and browser APIs. Every
// name used is checked against the compatibility data and left out when it is
// not current there.
import { createRequire } from 'node:module';
import { ConfigWriter, KEEP_CASE } from './writer.mjs';

const require = createRequire(import.meta.url);
const bcd = require('@mdn/browser-compat-data');

const isCurrent = (node) => {
  const status = node?.__compat?.status;
  return Boolean(status && status.standard_track && !status.deprecated && !status.experimental);
};
// The data node at a dotted path below a root ("Array.map"), or undefined.
const at = (root, path) => path.split('.').reduce((node, key) => node?.[key], root);

// [menu, submenu or '', caption, snippet, hint, data path that must be current]
const statements = [
  ['if', 'if (|) {\n\t\n}', 'Conditional', 'statements.if_else'],
  ['if else', 'if (|) {\n\t\n} else {\n\t\n}', 'Conditional with an alternative', 'statements.if_else'],
  ['switch', 'switch (|) {\n\tcase :\n\t\tbreak;\n\tdefault:\n\t\tbreak;\n}', 'Multi-way branch', 'statements.switch'],
  ['for', 'for (let i = 0; i < |; i++) {\n\t\n}', 'Counting loop', 'statements.for'],
  ['for of', 'for (const item of |) {\n\t\n}', 'Loop over the values of an iterable', 'statements.for_of'],
  ['for in', 'for (const key in |) {\n\t\n}', 'Loop over the enumerable keys of an object', 'statements.for_in'],
  ['for await of', 'for await (const item of |) {\n\t\n}', 'Loop over an async iterable', 'statements.for_await_of'],
  ['while', 'while (|) {\n\t\n}', 'Loop while a condition holds', 'statements.while'],
  ['do while', 'do {\n\t|\n} while ();', 'Loop at least once', 'statements.do_while'],
  ['try catch', 'try {\n\t|\n} catch (error) {\n\t\n}', 'Handle exceptions', 'statements.try_catch'],
  ['try finally', 'try {\n\t|\n} finally {\n\t\n}', 'Always run the clean-up', 'statements.try_catch'],
  ['throw', 'throw new Error(|);', 'Throw an exception', 'statements.throw'],
  ['return', 'return |;', 'Return from a function', 'statements.return'],
  ['break', 'break;', 'Leave a loop or switch', 'statements.break'],
  ['continue', 'continue;', 'Next iteration of a loop', 'statements.continue'],
  ['const', 'const | = ;', 'Block-scoped constant', 'statements.const'],
  ['let', 'let | = ;', 'Block-scoped variable', 'statements.let'],
  ['import', "import { | } from '';", 'Import bindings from a module', 'statements.import'],
  ['export', 'export |', 'Export from a module', 'statements.export'],
  ['debugger', 'debugger;', 'Breakpoint', 'statements.debugger'],
  ["'use strict'", "'use strict';\n", 'Strict mode', 'statements.block'],
];
const functions = [
  ['function', 'function |() {\n\t\n}', 'Function declaration', 'statements.function'],
  ['async function', 'async function |() {\n\t\n}', 'Asynchronous function', 'statements.async_function'],
  ['function*', 'function* |() {\n\tyield ;\n}', 'Generator function', 'statements.generator_function'],
  ['Arrow function', '(|) => {\n\t\n}', 'Arrow function', 'functions.arrow_functions'],
  ['Arrow expression', '(|) => ', 'Arrow function returning an expression', 'functions.arrow_functions'],
  ['class', 'class | {\n\tconstructor() {\n\t\t\n\t}\n}', 'Class declaration', 'classes'],
  ['class extends', 'class | extends  {\n\tconstructor() {\n\t\tsuper();\n\t}\n}', 'Subclass', 'classes.extends'],
  ['Method', '|() {\n\t\n}', 'Method of a class or object', 'functions.method_definitions'],
  ['get', 'get |() {\n\treturn ;\n}', 'Getter', 'functions.get'],
  ['set', 'set |(value) {\n\t\n}', 'Setter', 'functions.set'],
  ['static', 'static |', 'Static member', 'classes.static'],
  ['#private field', '#| = ;', 'Private field', 'classes.private_class_fields'],
];
const expressions = [
  ['await', 'await |', 'Wait for a promise', 'operators.await'],
  ['Template literal', '`${|}`', 'String with an embedded expression', 'grammar.template_literals'],
  ['Destructuring', 'const { | } = ;', 'Take properties into variables', 'operators.destructuring'],
  ['Spread', '...|', 'Spread an iterable or object', 'operators.spread'],
  ['Optional chaining', '?.|', 'Access that stops at null or undefined', 'operators.optional_chaining'],
  ['Nullish coalescing', ' ?? |', 'Default for null or undefined', 'operators.nullish_coalescing'],
];
// Built-in object, then its common members: [caption, snippet].
const builtins = [
  ['Array', [['Array.from()', 'Array.from(|)'], ['Array.isArray()', 'Array.isArray(|)'], ['at()', '.at(|)'],
    ['concat()', '.concat(|)'], ['every()', '.every((item) => |)'], ['filter()', '.filter((item) => |)'],
    ['find()', '.find((item) => |)'], ['findIndex()', '.findIndex((item) => |)'], ['flat()', '.flat(|)'],
    ['flatMap()', '.flatMap((item) => |)'], ['forEach()', '.forEach((item) => {\n\t|\n});'], ['includes()', '.includes(|)'],
    ['indexOf()', '.indexOf(|)'], ['join()', ".join('|')"], ['map()', '.map((item) => |)'], ['pop()', '.pop()|'],
    ['push()', '.push(|)'], ['reduce()', '.reduce((sum, item) => |, 0)'], ['reverse()', '.reverse()|'], ['shift()', '.shift()|'],
    ['slice()', '.slice(|)'], ['some()', '.some((item) => |)'], ['sort()', '.sort((a, b) => |)'], ['splice()', '.splice(|)'],
    ['toSorted()', '.toSorted((a, b) => |)'], ['unshift()', '.unshift(|)']]],
  ['String', [['endsWith()', '.endsWith(|)'], ['includes()', '.includes(|)'], ['indexOf()', '.indexOf(|)'],
    ['padStart()', '.padStart(|)'], ['replace()', '.replace(|)'], ['replaceAll()', '.replaceAll(|)'], ['slice()', '.slice(|)'],
    ['split()', ".split('|')"], ['startsWith()', '.startsWith(|)'], ['toLowerCase()', '.toLowerCase()|'],
    ['toUpperCase()', '.toUpperCase()|'], ['trim()', '.trim()|']]],
  ['Object', [['Object.assign()', 'Object.assign(|)'], ['Object.entries()', 'Object.entries(|)'],
    ['Object.freeze()', 'Object.freeze(|)'], ['Object.fromEntries()', 'Object.fromEntries(|)'], ['Object.keys()', 'Object.keys(|)'],
    ['Object.values()', 'Object.values(|)']]],
  ['Number', [['Number.isInteger()', 'Number.isInteger(|)'], ['Number.parseFloat()', 'Number.parseFloat(|)'],
    ['Number.parseInt()', 'Number.parseInt(|, 10)'], ['toFixed()', '.toFixed(|)']]],
  ['Math', [['Math.abs()', 'Math.abs(|)'], ['Math.ceil()', 'Math.ceil(|)'], ['Math.floor()', 'Math.floor(|)'],
    ['Math.max()', 'Math.max(|)'], ['Math.min()', 'Math.min(|)'], ['Math.random()', 'Math.random()|'], ['Math.round()', 'Math.round(|)']]],
  ['JSON', [['JSON.parse()', 'JSON.parse(|)'], ['JSON.stringify()', 'JSON.stringify(|, null, 2)']]],
  ['Promise', [['new Promise()', 'new Promise((resolve, reject) => {\n\t|\n})'], ['Promise.all()', 'Promise.all([|])'],
    ['Promise.allSettled()', 'Promise.allSettled([|])'], ['Promise.race()', 'Promise.race([|])'], ['then()', '.then((value) => |)'],
    ['catch()', '.catch((error) => |)'], ['finally()', '.finally(() => |)']]],
  ['Map', [['new Map()', 'new Map(|)'], ['get()', '.get(|)'], ['set()', '.set(|)'], ['has()', '.has(|)'], ['delete()', '.delete(|)']]],
  ['Set', [['new Set()', 'new Set(|)'], ['add()', '.add(|)'], ['has()', '.has(|)'], ['delete()', '.delete(|)']]],
  ['Date', [['new Date()', 'new Date(|)'], ['Date.now()', 'Date.now()|'], ['toISOString()', '.toISOString()|']]],
  ['RegExp', [['Literal', '/|/g'], ['test()', '.test(|)'], ['exec()', '.exec(|)']]],
];
// The data key of a built-in member from its caption.
const builtinKey = (object, caption) => {
  const name = caption.replace(/^new /, '').replace(/\(\)$/, '').replace(`${object}.`, '');
  return name === object || caption === 'Literal' ? object : `${object}.${name}`;
};

const builtinHint = (object, caption) =>
  caption.includes('.') || caption.startsWith('new ') ? caption : caption === 'Literal' ? `${object} literal` : `${object}.prototype.${caption}`;

// [submenu, caption, snippet, hint, api path]
const dom = [
  ['Find', 'getElementById()', "document.getElementById('|')", 'The element with this id', 'Document.getElementById'],
  ['Find', 'querySelector()', "document.querySelector('|')", 'First element matching a selector', 'Document.querySelector'],
  ['Find', 'querySelectorAll()', "document.querySelectorAll('|')", 'All elements matching a selector', 'Document.querySelectorAll'],
  ['Find', 'closest()', ".closest('|')", 'Nearest ancestor matching a selector', 'Element.closest'],
  ['Find', 'matches()', ".matches('|')", 'Whether the element matches a selector', 'Element.matches'],
  ['Change', 'createElement()', "document.createElement('|')", 'New element', 'Document.createElement'],
  ['Change', 'append()', '.append(|)', 'Insert nodes or text at the end', 'Element.append'],
  ['Change', 'prepend()', '.prepend(|)', 'Insert nodes or text at the start', 'Element.prepend'],
  ['Change', 'before()', '.before(|)', 'Insert before the element', 'Element.before'],
  ['Change', 'after()', '.after(|)', 'Insert after the element', 'Element.after'],
  ['Change', 'replaceWith()', '.replaceWith(|)', 'Replace the element', 'Element.replaceWith'],
  ['Change', 'remove()', '.remove();', 'Remove the element', 'Element.remove'],
  ['Change', 'textContent', '.textContent = |;', 'Set the text of a node', 'Node.textContent'],
  ['Change', 'innerHTML', '.innerHTML = |;', 'Set the markup inside an element', 'Element.innerHTML'],
  ['Change', 'insertAdjacentHTML()', ".insertAdjacentHTML('beforeend', |);", 'Parse markup next to the element', 'Element.insertAdjacentHTML'],
  ['Attributes', 'getAttribute()', ".getAttribute('|')", 'Value of an attribute', 'Element.getAttribute'],
  ['Attributes', 'setAttribute()', ".setAttribute('|', '');", 'Set an attribute', 'Element.setAttribute'],
  ['Attributes', 'removeAttribute()', ".removeAttribute('|');", 'Remove an attribute', 'Element.removeAttribute'],
  ['Attributes', 'toggleAttribute()', ".toggleAttribute('|');", 'Add or remove a boolean attribute', 'Element.toggleAttribute'],
  ['Attributes', 'dataset', '.dataset.|', 'The data-* attributes', 'HTMLElement.dataset'],
  ['Attributes', 'classList.add()', ".classList.add('|');", 'Add a class', 'Element.classList'],
  ['Attributes', 'classList.remove()', ".classList.remove('|');", 'Remove a class', 'Element.classList'],
  ['Attributes', 'classList.toggle()', ".classList.toggle('|');", 'Toggle a class', 'Element.classList'],
  ['Attributes', 'style', '.style.| = ;', 'Inline style of the element', 'HTMLElement.style'],
];
const browser = [
  ['Fetch', 'fetch() JSON', "const response = await fetch('|');\nif (!response.ok)\n\tthrow new Error(`HTTP ${response.status}`);\nconst data = await response.json();\n", 'Fetch and parse JSON', 'fetch'],
  ['Fetch', 'fetch() POST', "const response = await fetch('|', {\n\tmethod: 'POST',\n\theaders: { 'Content-Type': 'application/json' },\n\tbody: JSON.stringify(data),\n});\n", 'Send JSON', 'fetch'],
  ['Fetch', 'AbortController', 'const controller = new AbortController();\n|', 'Cancel a request with controller.abort()', 'AbortController'],
  ['Fetch', 'URLSearchParams', 'new URLSearchParams(|)', 'Read or build a query string', 'URLSearchParams'],
  ['Fetch', 'FormData', 'new FormData(|)', 'The values of a form', 'FormData'],
  ['Storage', 'localStorage.getItem()', "localStorage.getItem('|')", 'Read a stored value', 'Storage.getItem'],
  ['Storage', 'localStorage.setItem()', "localStorage.setItem('|', );", 'Store a value', 'Storage.setItem'],
  ['Storage', 'localStorage.removeItem()', "localStorage.removeItem('|');", 'Remove a stored value', 'Storage.removeItem'],
  ['Storage', 'sessionStorage.getItem()', "sessionStorage.getItem('|')", 'Read a value of this session', 'Window.sessionStorage'],
  ['Storage', 'sessionStorage.setItem()', "sessionStorage.setItem('|', );", 'Store a value for this session', 'Window.sessionStorage'],
  ['Timers', 'setTimeout()', 'setTimeout(() => {\n\t|\n}, 1000);', 'Run once after a delay', 'setTimeout'],
  ['Timers', 'setInterval()', 'const timer = setInterval(() => {\n\t|\n}, 1000);', 'Run repeatedly', 'setInterval'],
  ['Timers', 'clearTimeout()', 'clearTimeout(|);', 'Cancel a timeout', 'clearTimeout'],
  ['Timers', 'clearInterval()', 'clearInterval(|);', 'Cancel an interval', 'clearInterval'],
  ['Timers', 'requestAnimationFrame()', 'requestAnimationFrame((time) => {\n\t|\n});', 'Run before the next repaint', 'Window.requestAnimationFrame'],
  ['Window', 'console.log()', 'console.log(|);', 'Log to the console', 'console.log_static'],
  ['Window', 'console.error()', 'console.error(|);', 'Log an error', 'console.error_static'],
  ['Window', 'location.href', 'location.href', 'The address of the page', 'Location.href'],
  ['Window', 'history.pushState()', 'history.pushState(null, \'\', |);', 'Add a history entry', 'History.pushState'],
  ['Window', 'matchMedia()', "window.matchMedia('(|)').matches", 'Test a media query', 'Window.matchMedia'],
  ['Window', 'IntersectionObserver', 'const observer = new IntersectionObserver((entries) => {\n\t|\n});\nobserver.observe(element);', 'Watch elements enter the viewport', 'IntersectionObserver'],
  ['Window', 'navigator.clipboard.writeText()', 'await navigator.clipboard.writeText(|);', 'Copy text to the clipboard', 'Clipboard.writeText'],
];
// Events offered for addEventListener, from these interfaces.
const eventInterfaces = ['Element', 'HTMLElement', 'Document', 'Window'];
const eventMenus = { Element: 'Element events', HTMLElement: 'Element events', Document: 'Document events', Window: 'Window events' };

export function javascriptFile() {
  const writer = new ConfigWriter('JavaScript inserter');
  const js = bcd.javascript;
  const add = (menu, path, caption, text, hint, node) => {
    if (node !== undefined && !isCurrent(node)) return;
    writer.entry({ menu, path, caption, text, hint, flags: KEEP_CASE });
  };
  const need = (root, key) => {
    const node = at(root, key);
    if (!node) throw new Error(`no data for ${key}`);
    return node;
  };
  writer.entry({ menu: 'Statements', caption: 'script element', text: '<script>\n|\n</script>', hint: 'Script in an HTML page', flags: KEEP_CASE });
  writer.separator('Statements');
  for (const [caption, text, hint, key] of statements) add('Statements', [], caption, text, hint, need(js, key));
  writer.separator('Statements');
  writer.entry({ menu: 'Statements', caption: 'Comment', text: '/* | */', hint: 'Block comment', flags: KEEP_CASE });
  writer.entry({ menu: 'Statements', caption: 'Doc comment', text: '/**\n * |\n */', hint: 'Documentation comment', flags: KEEP_CASE });
  for (const [caption, text, hint, key] of expressions) add('Statements', ['Expressions'], caption, text, hint, need(js, key));
  for (const [caption, text, hint, key] of functions) add('Functions', [], caption, text, hint, need(js, key));

  for (const [object, members] of builtins) {
    for (const [caption, text] of members)
      add('Built-ins', [object], caption, text, builtinHint(object, caption), need(js.builtins, builtinKey(object, caption)));
  }
  writer.separator('Built-ins');
  const globals = Object.keys(js.builtins).filter((name) => isCurrent(js.builtins[name])).sort();
  for (const name of globals) add('Built-ins', ['All global objects'], name, name, `The global ${name}`);

  for (const [submenu, caption, text, hint, key] of dom) add('DOM', [submenu], caption, text, hint, need(bcd.api, key));
  const events = new Map();   // event name -> submenu
  for (const name of eventInterfaces) {
    for (const key of Object.keys(bcd.api[name]).filter((k) => k.endsWith('_event'))) {
      const event = key.slice(0, -'_event'.length);
      if (isCurrent(bcd.api[name][key]) && !events.has(event)) events.set(event, eventMenus[name]);
    }
  }
  add('Events', [], 'addEventListener()', "addEventListener('|', (event) => {\n\t\n});", 'Listen for an event', need(bcd.api, 'EventTarget.addEventListener'));
  add('Events', [], 'removeEventListener()', "removeEventListener('|', );", 'Stop listening', need(bcd.api, 'EventTarget.removeEventListener'));
  add('Events', [], 'preventDefault()', 'event.preventDefault();|', 'Cancel the default action', need(bcd.api, 'Event.preventDefault'));
  add('Events', [], 'DOMContentLoaded', "document.addEventListener('DOMContentLoaded', () => {\n\t|\n});", 'Run when the document is parsed', need(bcd.api, 'Document.DOMContentLoaded_event'));
  writer.separator('Events');
  const byMenu = [...events].sort(([a, x], [b, y]) => (x === y ? (a < b ? -1 : 1) : x < y ? -1 : 1));
  for (const [event, submenu] of byMenu)
    add('Events', [submenu], event, `addEventListener('${event}', (event) => {\n\t|\n});`, `Listen for the ${event} event`);
  for (const [submenu, caption, text, hint, key] of browser) add('Browser', [submenu], caption, text, hint, need(bcd.api, key));
  writer.inserterMenu();
  return writer.toString();
}
