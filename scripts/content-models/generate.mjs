// Writes engine/html/ContentModelData.cpp: for every element of the HTML standard,
// its content categories, what it may hold and in which order, what it must
// hold, the descendants it may not have and the ancestors it needs.
//
// Source: the element metadata of the npm package html-validate, version
// pinned in package.json (11.28.0), MIT licence, (c) David Sveningsson. Its
// rows were checked against the content models of the HTML standard; where
// they disagree, the corrections below follow the standard and say why.
// Run `npm ci && node generate.mjs` in this folder after changing the version.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const html5 = require('html-validate/elements/html5');
const meta = html5.default ?? html5;
const here = dirname(fileURLToPath(import.meta.url));
const version = JSON.parse(readFileSync(join(here, 'node_modules', 'html-validate', 'package.json'), 'utf8')).version;

// Sectioning content is article, aside, nav and section; the package also
// counts the old sectioning roots (blockquote, details), which a heading
// cell or term may hold.
const sectioning = new Set(['article', 'aside', 'nav', 'section']);
// Interactive only with an attribute; the package decides these by code.
const interactiveWhen = {
  a: 'kWithHref', audio: 'kWithControls', video: 'kWithControls', img: 'kWithUsemap', input: 'kUnlessHidden',
};
// The standard no longer counts these as interactive.
const notInteractive = new Set(['object', 'keygen']);
// A "<style>" outside "<head>" has a rule of its own (it allows scoped
// styles), so nowhere else is it out of place.
const extraCategories = { style: ['kFlow', 'kPhrasing'] };
// Corrections to what an element may hold: "*" leaves it unchecked.
const content = {
  main: '@flow', search: '@flow',
  // Customizable selects take more than options; the parser keeps their
  // children in shape.
  select: '*', optgroup: '*', option: '*', datalist: '*',
  // The table model and the parser look after tables.
  table: '*', thead: '*', tbody: '*', tfoot: '*', tr: '*', colgroup: '*',
  html: '*', head: 'base? title? @meta',
  // One summary, not several.
  details: 'summary? @flow',
};
// Corrections to order: a param is obsolete and reported as such; the parser
// puts the parts of a page, of a table and of a select in their order.
const order = { object: '', html: '', table: '', select: '' };
// Corrections to required children: a picture shows its img.
const required = { picture: 'img', head: 'title' };
// Corrections to forbidden descendants: media elements may nest (the
// fallback of one may be another).
const excluded = { audio: '', video: '' };
// Required ancestors, as "x" (anywhere above) or "x>...>self" (a chain of
// parents); the package's permitted parents become chains.
const ancestors = { body: '', head: '', html: '' };

const flag = (value) => value === true || typeof value === 'function';
const list = (value) => (Array.isArray(value) ? value : value ? [value] : []);

const rows = [];
for (const name of Object.keys(meta).sort()) {
  const m = meta[name];
  if (name === '*' || name.includes(':') || m.deprecated)
    continue; // obsolete elements are reported as such; svg:* belong to SVG
  const categories = [];
  if (flag(m.flow)) categories.push('kFlow');
  if (flag(m.phrasing)) categories.push('kPhrasing');
  if (m.heading) categories.push('kHeading');
  if (sectioning.has(name)) categories.push('kSectioning');
  if (m.metadata) categories.push('kMetadata');
  if (m.embedded) categories.push('kEmbedded');
  if (m.scriptSupporting) categories.push('kScriptSupporting');
  if (m.form) categories.push('kFormElement');
  if (m.labelable) categories.push('kLabelable');
  if (m.transparent) categories.push('kTransparent');
  for (const extra of extraCategories[name] ?? []) if (!categories.includes(extra)) categories.unshift(extra);
  let interactive = 'kNever';
  if (!notInteractive.has(name) && m.interactive === true) interactive = 'kAlways';
  if (interactiveWhen[name]) interactive = interactiveWhen[name];

  let permitted;
  if (name in content) permitted = content[name];
  else if (Array.isArray(m.permittedContent)) permitted = m.permittedContent.join(' ');
  else if (m.void) permitted = '';
  else if (m.transparent) permitted = '';
  else permitted = '*';
  const ordered = name in order ? order[name] : list(m.permittedOrder).map((g) => g.replace(/\s+/g, '')).join(' ');
  const needed = name in required ? required[name] : list(m.requiredContent).join(' ');
  let without = '';
  if (name in excluded) without = excluded[name];
  else for (const rule of list(m.permittedDescendants)) without += list(rule.exclude).join(' ');
  let above = [...list(m.requiredAncestors).map((a) => a.replace(/\s+/g, '')),
               ...list(m.permittedParent).map((p) => `${p}>${name}`)].join(' ');
  if (name in ancestors) above = ancestors[name];
  rows.push(`    {"${name}", ${categories.length ? categories.join(' | ') : '0'}, ${interactive}, "${permitted}", ` +
            `"${ordered}", "${needed}", "${without}", "${above}"},`);
}

const out = `// Generated by scripts/content-models/generate.mjs from the element metadata of
// html-validate ${version} (npm, MIT licence), corrected to the HTML standard; do not edit.
// To regenerate: cd scripts/content-models && npm ci && node generate.mjs
// Columns: name, categories, when interactive, permitted children ("*" any,
// "@category", "name?" at most one), their order (groups, "a,b" alike),
// required children, forbidden descendants, required ancestors ("x" anywhere
// above, "x>y>self" a chain of parents).
#include "engine/html/ContentModel.h"

namespace ContentModelData {

using namespace ContentModel;

const Row kRows[] = {
${rows.join('\n')}
};
const size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

} // namespace ContentModelData
`;
writeFileSync(join(here, '..', '..', 'engine', 'html', 'ContentModelData.cpp'), out);
console.log(`${rows.length} elements written`);
