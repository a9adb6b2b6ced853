// Writes engine/html/AriaData.cpp: the ARIA roles, states and properties, and the
// roles each HTML element has and may take, from the packages pinned in
// package.json. Run `npm ci && node generate.mjs` in this folder after
// changing a version.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import * as htmlAria from 'html-aria';

const require = createRequire(import.meta.url);
const ariaQuery = require('aria-query');
const here = dirname(fileURLToPath(import.meta.url));
const version = (name) => JSON.parse(readFileSync(join(here, 'node_modules', name, 'package.json'), 'utf8')).version;

// Roles of the drafts after ARIA 1.2 that checkers and browsers do not take yet.
const draftRoles = new Set(['comment', 'suggestion', 'mark', 'sectionfooter', 'sectionheader']);
// The drafts' new name of a role, back to the name in use.
const renamed = { image: 'img' };
const roleName = (role) => renamed[role] ?? role;
// Roles the tree needs as the implicit roles of elements but a page may not write.
const implicitOnly = new Set(['generic', 'doc-pagefooter', 'doc-pageheader']);
// Where the HTML-ARIA rules (as checkers apply them) differ from the package.
const requiredOverrides = { scrollbar: ['aria-valuenow'], combobox: ['aria-expanded'], 'doc-pagebreak': [] };
const extraSupported = {
  cell: ['aria-level', 'aria-readonly', 'aria-required', 'aria-selected'], listitem: ['aria-level'],
  spinbutton: ['aria-placeholder'], term: ['aria-expanded'], definition: ['aria-expanded'],
};
const implicitOverrides = { section: 'region' };
const namingAllowed = new Set(['label']);
// Properties ARIA 1.2 gives every element, which later drafts narrow.
const alsoGlobal = new Set(['aria-disabled', 'aria-errormessage', 'aria-haspopup', 'aria-invalid']);
const parentOverrides = { listitem: ['list', 'group'], treeitem: ['tree', 'group'], caption: [] };
// Integer properties that count from 1.
const positiveIntegers = new Set(['aria-level', 'aria-posinset', 'aria-colindex', 'aria-rowindex', 'aria-colspan']);
// Elements that take every role, and roles elements take beyond the package's lists.
const anyRole = new Set(['label', 'li', 'td', 'th', 'tr']);
// Elements whose every form takes the roles of all its forms together.
const unitedForms = new Set(['input']);
const everywhere = ['directory'];
const sectionRoles = ['doc-abstract', 'doc-acknowledgments', 'doc-afterword', 'doc-appendix', 'doc-bibliography',
  'doc-chapter', 'doc-colophon', 'doc-conclusion', 'doc-credit', 'doc-credits', 'doc-dedication', 'doc-endnotes',
  'doc-epigraph', 'doc-epilogue', 'doc-errata', 'doc-example', 'doc-foreword', 'doc-glossary', 'doc-index',
  'doc-introduction', 'doc-notice', 'doc-pagelist', 'doc-part', 'doc-preface', 'doc-prologue', 'doc-pullquote',
  'doc-qna', 'doc-toc'];
const extraRoles = {
  a: ['doc-backlink', 'doc-biblioref', 'doc-glossref', 'doc-noteref'], area: ['button'],
  aside: ['doc-dedication', 'doc-example', 'doc-footnote', 'doc-glossary', 'doc-pullquote', 'doc-tip'],
  footer: ['doc-footnote'], header: ['doc-footnote'], hr: ['doc-pagebreak'], img: ['doc-cover'],
  nav: ['doc-index', 'doc-pagelist', 'doc-toc'], section: sectionRoles,
  h1: ['doc-subtitle'], h2: ['doc-subtitle'], h3: ['doc-subtitle'], h4: ['doc-subtitle'], h5: ['doc-subtitle'],
  h6: ['doc-subtitle'],
};
const deprecatedAttributes = new Set(['aria-dropeffect', 'aria-grabbed']);

const quote = (list) => `"${[...list].sort().join(' ')}"`;
const usable = (role) => !draftRoles.has(role) && !renamed[role];

// Roles.
const roleRows = [];
for (const name of Object.keys(htmlAria.roles).filter((role) => !draftRoles.has(role)).sort()) {
  const role = htmlAria.roles[name];
  const required = requiredOverrides[name] ?? role.required;
  const parents = (parentOverrides[name] ?? role.requiredParentRoles).filter(usable);
  const flags = [];
  if (implicitOnly.has(name)) flags.push('kImplicitOnly');
  const supported = new Set([...role.supported, ...(extraSupported[name] ?? [])]);
  // ARIA 1.1 let every role that can be named take aria-expanded.
  if (!role.prohibited.includes('aria-label')) supported.add('aria-expanded');
  roleRows.push(`    {"${name}", ${flags.join(' | ') || '0'}, ${quote(required)}, ${quote(supported)}, ${quote(role.prohibited)}, ${quote(parents)}},`);
}

// States and properties: their value types from aria-query, which of them
// every element takes from html-aria.
const typeNames = {
  string: 'kString', boolean: 'kBoolean', tristate: 'kTristate', token: 'kToken', tokenlist: 'kTokenList',
  id: 'kIdReference', idlist: 'kIdReferences', integer: 'kInteger', number: 'kNumber',
};
const attributeRows = [];
for (const [name, data] of [...ariaQuery.aria.entries()].sort(([a], [b]) => (a < b ? -1 : 1))) {
  let type = typeNames[data.type];
  if (!type) throw new Error(`unknown type ${data.type} of ${name}`);
  if (data.type === 'boolean' && data.allowundefined) type = 'kBooleanOrUndefined';
  const flags = [];
  if (htmlAria.attributes[name]?.category.includes('global') || alsoGlobal.has(name)) flags.push('kGlobal');
  if (deprecatedAttributes.has(name)) flags.push('kDeprecated');
  if (positiveIntegers.has(name)) flags.push('kPositive');
  const values = (data.values ?? []).map(String);
  attributeRows.push(`    {"${name}", ${type}, ${flags.join(' | ') || '0'}, ${quote(values)}},`);
}

// Elements: the implicit role and the roles allowed, first for the attribute
// conditions that change them, then for the element alone.
const inputTypes = ['button', 'checkbox', 'color', 'date', 'datetime-local', 'email', 'file', 'hidden', 'image',
  'month', 'number', 'password', 'radio', 'range', 'reset', 'search', 'submit', 'tel', 'text', 'time', 'url', 'week'];
const conditions = {
  a: [['href', { href: 'x' }]],
  area: [['href', { href: 'x' }]],
  img: [['alt=', { alt: '' }], ['alt', { alt: 'x' }]],
  input: inputTypes.map((type) => [`type=${type}`, { type }]),
  select: [['multiple', { multiple: '' }], ['size>1', { size: '2' }]],
};
const htmlElements = Object.keys(htmlAria.tags).filter((tag) => tag === tag.toLowerCase()).sort();
const elementRows = [];
const row = (tag, condition, attributes) => {
  const element = { tagName: tag, attributes };
  const info = htmlAria.tags[tag];
  const implicit = implicitOverrides[tag] ?? roleName(htmlAria.getRole(element)?.name ?? '');
  const roles = new Set(htmlAria.getSupportedRoles(element).filter((role) => !draftRoles.has(role)));
  for (const [draft, name] of Object.entries(renamed)) if (roles.has(draft) || roles.has(name)) roles.add(draft).add(name);
  for (const role of [...everywhere, ...(extraRoles[tag] ?? [])]) roles.add(role);
  for (const role of implicitOnly) roles.delete(role);
  const prohibited = (info.namingProhibited || implicit === 'generic') && !namingAllowed.has(tag);
  return { tag, condition, implicit: draftRoles.has(implicit) ? '' : implicit, prohibited, roles };
};
for (const tag of htmlElements) {
  const rows = (conditions[tag] ?? []).map(([condition, attributes]) => row(tag, condition, attributes));
  rows.push(row(tag, '', {}));
  if (unitedForms.has(tag)) {
    const all = new Set(rows.flatMap((each) => [...each.roles]));
    for (const each of rows) each.roles = all;
  }
  for (const { condition, implicit, prohibited, roles } of rows)
    elementRows.push(`    {"${tag}", "${condition}", "${implicit}", ${prohibited ? 'kNamingProhibited' : '0'}, ` +
                     `${anyRole.has(tag) ? '"*"' : quote(roles)}},`);
}

const out = `// Generated by scripts/aria-data/generate.mjs from html-aria ${version('html-aria')} and aria-query ${version('aria-query')}
// (npm); do not edit. To regenerate: cd scripts/aria-data && npm ci && node generate.mjs
// Lists are separated by spaces.
#include "engine/html/AriaData.h"

namespace AriaData {

using enum AttributeType;
using enum AttributeFlag;
using enum ElementFlag;
using enum RoleFlag;

// name, flags, required states and properties, supported ones, prohibited ones, roles one of which must contain it
const RoleEntry kRoles[] = {
${roleRows.join('\n')}
};
const size_t kRoleCount = sizeof(kRoles) / sizeof(kRoles[0]);

// name, value type, flags, allowed tokens
const AttributeEntry kAttributes[] = {
${attributeRows.join('\n')}
};
const size_t kAttributeCount = sizeof(kAttributes) / sizeof(kAttributes[0]);

// element, condition ("attr" present, "attr=value", "attr>n", "" always), implicit role, flags, allowed roles
// ("*" every one);
// the rows of an element are in order and the first whose condition holds applies
const ElementEntry kElements[] = {
${elementRows.join('\n')}
};
const size_t kElementCount = sizeof(kElements) / sizeof(kElements[0]);

} // namespace AriaData
`;
writeFileSync(join(here, '..', '..', 'engine', 'html', 'AriaData.cpp'), out);
console.log(`${roleRows.length} roles, ${attributeRows.length} attributes, ${elementRows.length} element rows written`);
