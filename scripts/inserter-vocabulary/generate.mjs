// Writes the five default inserter configuration files into resources/Inserters.
// The names and which of them are current come from the packages pinned in
// package.json and, for PHP, from php-functions.json (see php-functions.php);
// the snippet forms, the grouping and the hints are the tables of the modules
// beside this one. Run `npm ci && node generate.mjs` in this folder.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { htmlFile } from './html.mjs';
import { cssFile } from './css.mjs';
import { javascriptFile } from './javascript.mjs';
import { phpFile } from './php.mjs';
import { userFile } from './user.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, '..', '..', 'resources', 'Inserters');
const version = (name) => JSON.parse(readFileSync(join(here, 'node_modules', name, 'package.json'), 'utf8')).version;
const php = JSON.parse(readFileSync(join(here, 'php-functions.json'), 'utf8'));

const files = [
  ['taginsertercfg.txt', htmlFile(), ['@mdn/browser-compat-data', 'html-tag-names', 'html-void-elements', 'html-element-attributes']],
  ['cssinsertercfg.txt', cssFile(), ['mdn-data']],
  ['javascriptinsertercfg.txt', javascriptFile(), ['@mdn/browser-compat-data']],
  ['phpinsertercfg.txt', phpFile(php), []],
  ['userinsertercfg.txt', userFile(), []],
];
for (const [name, text, packages] of files) {
  const sources = packages.map((p) => `${p} ${version(p)}`);
  if (name.startsWith('php')) sources.push(`PHP ${php.php} (Debian php-cli ${php.debianPackage})`);
  const from = sources.length ? ` from ${sources.join(', ')}` : '';
  writeFileSync(join(out, name), text.replace('<!--SOURCES-->', from));
  console.log(`${name}: ${text.split('\n').filter((l) => l.startsWith('<tag ')).length} entries`);
}
