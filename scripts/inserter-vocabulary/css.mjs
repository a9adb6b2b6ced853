// The CSS inserter: the standard properties grouped by area with their keyword
// values, the at-rules, pseudo-classes, pseudo-elements and functions.
import { createRequire } from 'node:module';
import { ConfigWriter, KEEP_CASE } from './writer.mjs';

const require = createRequire(import.meta.url);
const css = require('mdn-data/css');
const syntaxes = require('mdn-data/css/syntaxes.json');
const l10n = require('mdn-data/l10n/css.json');
// The data names some values by a key of its English texts.
const english = (value) => (l10n[value]?.['en-US'] ?? value).replace(/<[^>]*>/g, '');

// Top-level menus over the module groups of the data; a group not named here
// goes to "More".
const areas = [
  ['Layout', ['CSS Display', 'CSS Flexible Box Layout', 'CSS Grid Layout', 'CSS Box Alignment', 'CSS Positioned Layout',
              'CSS Anchor Positioning', 'CSS Multi-column Layout', 'CSS Table', 'CSS Containment', 'CSS Overflow',
              'CSS Fragmentation', 'CSS Shapes']],
  ['Box', ['CSS Box Model', 'CSS Box Sizing', 'CSS Logical Properties and Values', 'CSS Backgrounds and Borders']],
  ['Text', ['CSS Fonts', 'CSS Text', 'CSS Text Decoration', 'CSS Inline', 'CSS Writing Modes', 'CSS Lists and Counters',
            'CSS Generated Content', 'CSS Ruby', 'CSS Rhythmic Sizing', 'CSS Mobile Text Size Adjustment']],
  ['Colour', ['CSS Color', 'Compositing and Blending', 'Filter Effects', 'CSS Masking', 'CSS Images']],
  ['Motion', ['CSS Animations', 'CSS Transitions', 'CSS Transforms', 'Scroll-driven Animations', 'CSS View Transitions',
              'Motion Path', 'CSS Will Change']],
  ['Interaction', ['CSS Basic User Interface', 'CSS Scroll Snap', 'CSS Overscroll Behavior', 'CSS Scrollbars Styling',
                   'CSS Scroll Anchoring', 'Pointer Events']],
];
const skippedGroups = new Set(['Microsoft Extensions', 'Mozilla Extensions', 'WebKit Extensions']);

// Snippets for the at-rules; a standard at-rule without one inserts its name.
const atRuleForms = {
  '@charset': '@charset "|";', '@container': '@container (|) {\n\n}', '@counter-style': '@counter-style | {\n\tsystem: cyclic;\n\tsymbols: "*";\n}',
  '@font-face': '@font-face {\n\tfont-family: "|";\n\tsrc: url("") format("woff2");\n}', '@font-feature-values': '@font-feature-values | {\n\n}',
  '@font-palette-values': '@font-palette-values --| {\n\n}', '@import': '@import url("|");', '@keyframes': '@keyframes | {\n\tfrom {  }\n\tto {  }\n}',
  '@layer': '@layer | {\n\n}', '@media': '@media (|) {\n\n}', '@namespace': '@namespace url(|);', '@page': '@page {\n\tmargin: |;\n}',
  '@position-try': '@position-try --| {\n\n}', '@property': '@property --| {\n\tsyntax: "<length>";\n\tinherits: false;\n\tinitial-value: 0;\n}',
  '@scope': '@scope (|) {\n\n}', '@starting-style': '@starting-style {\n\t|\n}', '@supports': '@supports (|) {\n\n}',
  '@view-transition': '@view-transition {\n\tnavigation: auto;|\n}',
};

const mediaQueries = [
  ['Narrow screens', '@media (max-width: 600px) {\n\t|\n}'], ['Wide screens', '@media (min-width: 1024px) {\n\t|\n}'],
  ['Dark colour scheme', '@media (prefers-color-scheme: dark) {\n\t|\n}'], ['Reduced motion', '@media (prefers-reduced-motion: reduce) {\n\t|\n}'],
  ['Print', '@media print {\n\t|\n}'],
];

const rules = [
  ['Rule', '| {\n\t\n}', 'A rule: type the selector'], ['Custom property', '--|: ;', 'Define a custom property'],
  ['Use custom property', 'var(--|)', 'The value of a custom property'], ['Comment', '/* | */', 'A comment'],
  ['!important', ' !important', 'Raise the declaration above normal ones'],
];

// Long colour-name lists get a submenu of their own instead of following every
// colour property.
const colourLists = new Set(['named-color', 'deprecated-system-color', 'system-color']);

const standard = (entry) => entry.status === 'standard';

// The keywords a syntax allows, following named syntaxes a few levels down.
function keywordsOf(syntax, depth = 0, found = new Set()) {
  const text = syntax.replace(/'[^']*'/g, ' ');
  for (const [, reference] of text.matchAll(/<([a-z-]+)>/g))
    if (depth < 3 && syntaxes[reference] && !colourLists.has(reference)) keywordsOf(syntaxes[reference].syntax, depth + 1, found);
  for (const token of text.replace(/<[^>]*>/g, ' ').replace(/[a-z-]+\(/g, ' ').split(/[^a-z-]+/))
    if (/^[a-z][a-z-]*$/.test(token)) found.add(token);
  return found;
}

// The first line of the at-rule's syntax, without the opening brace.
function atRuleHint(name, atRule) {
  const first = atRule.syntax.split('\n')[0].replace(/\s*\{\s*$/, '').slice(0, 80);
  return first === name ? `The ${name} rule` : first;
}

export function cssFile() {
  const writer = new ConfigWriter('CSS inserter');
  const areaOf = new Map(areas.flatMap(([menu, groups]) => groups.map((group) => [group, menu])));
  const byArea = new Map([...areas.map(([menu]) => [menu, new Map()]), ['More', new Map()]]);
  for (const [name, property] of Object.entries(css.properties).sort(([a], [b]) => (a < b ? -1 : 1))) {
    if (!standard(property) || name.startsWith('-') || name === '--*') continue;
    const group = property.groups.find((g) => !skippedGroups.has(g));
    if (!group) continue;
    const menu = areaOf.get(group) ?? 'More';
    const area = group.replace(/^CSS /, '');
    const submenu = area === menu ? `${area} properties` : area;
    if (!byArea.get(menu).has(submenu)) byArea.get(menu).set(submenu, []);
    byArea.get(menu).get(submenu).push([name, property]);
  }
  for (const [menu, groups] of byArea) {
    for (const [submenu, properties] of [...groups].sort(([a], [b]) => (a < b ? -1 : 1))) {
      for (const [name, property] of properties) {
        const inherited = property.inherited ? ', inherited' : '';
        const hint = `${name} (initial ${Array.isArray(property.initial) ? 'from its longhands' : english(property.initial)}${inherited})`;
        const values = [...keywordsOf(property.syntax)].slice(0, 30);
        if (!values.length) {
          writer.entry({ menu, path: [submenu], caption: name, text: `${name}: |;`, hint, flags: KEEP_CASE });
          continue;
        }
        writer.entry({ menu, path: [submenu, name], caption: name, text: `${name}: |;`, hint, flags: KEEP_CASE });
        writer.separator(menu, [submenu, name]);
        for (const value of values)
          writer.entry({ menu, path: [submenu, name], caption: value, text: `${name}: ${value};`, hint: `${name}: ${value}`, flags: KEEP_CASE });
      }
    }
  }

  for (const colour of keywordsOf(syntaxes['named-color'].syntax))
    writer.entry({ menu: 'Colour', path: ['Named colours'], caption: colour, text: colour, hint: `The colour ${colour}`, flags: KEEP_CASE });

  for (const [name, atRule] of Object.entries(css.atRules).sort(([a], [b]) => (a < b ? -1 : 1))) {
    if (!standard(atRule)) continue;
    writer.entry({ menu: 'At-rules', caption: name, text: atRuleForms[name] ?? `${name} |`,
                   hint: atRuleHint(name, atRule), flags: KEEP_CASE });
  }
  for (const [caption, text] of mediaQueries)
    writer.entry({ menu: 'At-rules', path: ['Common media queries'], caption, text, hint: text.split(' {')[0], flags: KEEP_CASE });

  const selectors = Object.entries(css.selectors).filter(([name, s]) => standard(s) && name.startsWith(':')).sort();
  for (const [name] of selectors) {
    const path = name.startsWith('::') ? ['Pseudo-elements'] : ['Pseudo-classes'];
    const text = name.endsWith("()") ? `${name.slice(0, -1)}|)` : name;
    writer.entry({ menu: 'Selectors', path, caption: name, text, hint: css.selectors[name].syntax, flags: KEEP_CASE });
  }
  const functions = Object.entries(css.functions).filter(([, f]) => standard(f)).sort();
  const groupSize = new Map();
  for (const [, fn] of functions) groupSize.set(fn.groups[0], (groupSize.get(fn.groups[0]) ?? 0) + 1);
  for (const [name, fn] of functions) {
    const area = groupSize.get(fn.groups[0]) >= 3 ? fn.groups[0].replace(/^CSS /, '') : 'Other functions';
    writer.entry({ menu: 'Values', path: [area], caption: name, text: `${name.slice(0, -1)}|)`, hint: fn.syntax.slice(0, 100), flags: KEEP_CASE });
  }
  for (const keyword of ['inherit', 'initial', 'unset', 'revert', 'revert-layer'])
    writer.entry({ menu: 'Values', path: ['Global keywords'], caption: keyword, text: keyword, hint: `Any property: ${keyword}`, flags: KEEP_CASE });
  for (const [caption, text, hint] of rules) writer.entry({ menu: 'Values', caption, text, hint, flags: KEEP_CASE });
  writer.inserterMenu();
  return writer.toString();
}
