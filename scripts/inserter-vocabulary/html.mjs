// The HTML inserter: every current element of HTML, grouped as the standard
// groups them, with its common attributes; obsolete elements are left out.
import { createRequire } from 'node:module';
import { htmlTagNames } from 'html-tag-names';
import { htmlVoidElements } from 'html-void-elements';
import { htmlElementAttributes } from 'html-element-attributes';
import { htmlEventAttributes } from 'html-event-attributes';
import { ConfigWriter, KEEP_CASE_IN_XHTML, SELF_CLOSE_IN_XHTML, SPACE_BEFORE, SET_UTF8 } from './writer.mjs';

const require = createRequire(import.meta.url);
const bcd = require('@mdn/browser-compat-data');

// Menu, then each element with a short hint.
const groups = [
  ['Document', [
    ['html', 'Root of the document'], ['head', 'Document metadata'], ['title', 'Title shown in the tab and by search engines'],
    ['base', 'Base address for relative links'], ['link', 'Link to a style sheet, icon or related resource'],
    ['meta', 'Metadata: character set, viewport, description'], ['style', 'Embedded style sheet'], ['body', 'Document content'],
  ]],
  ['Sections', [
    ['header', 'Introductory content or navigation'], ['nav', 'Navigation links'], ['main', 'Main content of the page'],
    ['article', 'Self-contained composition'], ['section', 'Thematic section with a heading'], ['aside', 'Tangential content'],
    ['footer', 'Footer of its section'], ['address', 'Contact information'], ['search', 'Search or filtering controls'],
    ['hgroup', 'Heading with subheadings'], ['h1', 'Heading level 1'], ['h2', 'Heading level 2'], ['h3', 'Heading level 3'],
    ['h4', 'Heading level 4'], ['h5', 'Heading level 5'], ['h6', 'Heading level 6'],
  ]],
  ['Grouping', [
    ['p', 'Paragraph'], ['div', 'Generic block container'], ['hr', 'Thematic break'], ['pre', 'Preformatted text'],
    ['blockquote', 'Quotation from another source'], ['ul', 'Unordered list'], ['ol', 'Ordered list'], ['li', 'List item'],
    ['menu', 'List of commands'], ['dl', 'Description list'], ['dt', 'Term of a description list'],
    ['dd', 'Description of a term'], ['figure', 'Figure with an optional caption'], ['figcaption', 'Caption of a figure'],
  ]],
  ['Text', [
    ['a', 'Hyperlink'], ['em', 'Stress emphasis'], ['strong', 'Strong importance'], ['small', 'Side comment, fine print'],
    ['s', 'No longer accurate'], ['cite', 'Title of a work'], ['q', 'Inline quotation'], ['dfn', 'Defining instance of a term'],
    ['abbr', 'Abbreviation'], ['ruby', 'Ruby annotation'], ['rt', 'Ruby text'], ['rp', 'Ruby fallback parenthesis'],
    ['data', 'Content with a machine-readable value'], ['time', 'Date or time'], ['code', 'Computer code'],
    ['var', 'Variable'], ['samp', 'Sample output'], ['kbd', 'User input'], ['sub', 'Subscript'], ['sup', 'Superscript'],
    ['i', 'Alternative voice or mood'], ['b', 'Text brought to attention'], ['u', 'Unarticulated annotation'],
    ['mark', 'Highlighted text'], ['bdi', 'Isolated from bidirectional formatting'], ['bdo', 'Overrides text direction'],
    ['span', 'Generic inline container'], ['br', 'Line break'], ['wbr', 'Line break opportunity'],
  ]],
  ['Edits', [['ins', 'Inserted text'], ['del', 'Deleted text']]],
  ['Embedded', [
    ['img', 'Image'], ['picture', 'Image with alternative sources'], ['source', 'Media or image source'],
    ['iframe', 'Nested browsing context'], ['embed', 'External content'], ['object', 'External resource'],
    ['video', 'Video player'], ['audio', 'Sound player'], ['track', 'Timed text track'], ['map', 'Image map'],
    ['area', 'Region of an image map'], ['svg', 'Embedded SVG graphics'], ['math', 'Embedded MathML'],
  ]],
  ['Tables', [
    ['table', 'Table'], ['caption', 'Table caption'], ['colgroup', 'Group of columns'], ['col', 'Column'],
    ['thead', 'Header rows'], ['tbody', 'Body rows'], ['tfoot', 'Footer rows'], ['tr', 'Table row'],
    ['th', 'Header cell'], ['td', 'Data cell'],
  ]],
  ['Forms', [
    ['form', 'Form'], ['label', 'Caption of a form control'], ['input', 'Input control'], ['button', 'Button'],
    ['select', 'Selection list'], ['selectedcontent', 'The selected option shown in a select button'],
    ['datalist', 'Predefined options for an input'], ['optgroup', 'Group of options'], ['option', 'Option'],
    ['textarea', 'Multi-line text control'], ['output', 'Result of a calculation'], ['progress', 'Progress bar'],
    ['meter', 'Gauge within a known range'], ['fieldset', 'Group of form controls'], ['legend', 'Caption of a fieldset'],
  ]],
  ['Interactive', [['details', 'Disclosure widget'], ['summary', 'Summary of a details element'], ['dialog', 'Dialog box']]],
  ['Scripting', [
    ['script', 'Script'], ['noscript', 'Content shown without scripting'], ['template', 'Inert content template'],
    ['slot', 'Placeholder in a shadow tree'], ['canvas', 'Scripted bitmap canvas'],
  ]],
];

// Start tags with the attributes nearly every use needs; "|" where the selection goes.
const forms = {
  a: '<a href="">|</a>', abbr: '<abbr title="">|</abbr>', area: '<area shape="rect" coords="" href="|" alt="">',
  base: '<base href="|">', bdo: '<bdo dir="rtl">|</bdo>', data: '<data value="">|</data>',
  embed: '<embed src="|" type="">', form: '<form action="" method="post">|</form>', iframe: '<iframe src="|" title=""></iframe>',
  img: '<img src="|" alt="">', input: '<input type="text" name="|">', label: '<label for="">|</label>',
  link: '<link rel="stylesheet" href="|">', meta: '<meta name="|" content="">', meter: '<meter value="" min="0" max="1">|</meter>',
  object: '<object data="" type="">|</object>', option: '<option value="">|</option>', progress: '<progress value="" max="100">|</progress>',
  script: '<script>|</script>', source: '<source src="|" type="">', svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">|</svg>',
  math: '<math xmlns="http://www.w3.org/1998/Math/MathML">|</math>', time: '<time datetime="">|</time>',
  track: '<track kind="subtitles" src="|" srclang="">', textarea: '<textarea name="" rows="4" cols="40">|</textarea>',
  video: '<video src="" controls>|</video>', audio: '<audio src="" controls>|</audio>', select: '<select name="">|</select>',
  button: '<button type="button">|</button>', html: '<html lang="en">|</html>', col: '<col>', ol: '<ol>\n<li>|</li>\n</ol>',
  ul: '<ul>\n<li>|</li>\n</ul>', dl: '<dl>\n<dt>|</dt>\n<dd></dd>\n</dl>', table: '<table>\n<tr>\n<td>|</td>\n</tr>\n</table>',
  tr: '<tr>\n<td>|</td>\n</tr>', details: '<details>\n<summary>|</summary>\n</details>', dialog: '<dialog>|</dialog>',
  picture: '<picture>\n<source srcset="" type="">\n<img src="|" alt="">\n</picture>',
};

// Attributes whose presence is their value.
const booleanAttributes = new Set([
  'allowfullscreen', 'async', 'autofocus', 'autoplay', 'checked', 'controls', 'default', 'defer', 'disabled',
  'formnovalidate', 'hidden', 'inert', 'ismap', 'itemscope', 'loop', 'multiple', 'muted', 'nomodule', 'novalidate',
  'open', 'playsinline', 'readonly', 'required', 'reversed', 'selected', 'shadowrootclonable',
  'shadowrootdelegatesfocus', 'shadowrootserializable',
]);

const isCurrent = (compat) =>
  compat && compat.status.standard_track && !compat.status.deprecated && !compat.status.experimental;

// An element's attributes that are neither deprecated nor unknown to the compatibility data.
function attributesOf(name) {
  const data = bcd.html.elements[name] ?? {};
  return (htmlElementAttributes[name] ?? [])
    .filter((attribute) => !data[attribute] || isCurrent(data[attribute].__compat))
    .sort();
}

function attributeEntry(writer, path, name, hint) {
  const text = booleanAttributes.has(name) ? name : `${name}="|"`;
  writer.entry({ menu: 'Attributes', path, caption: name, text, hint, flags: SPACE_BEFORE | KEEP_CASE_IN_XHTML });
}

export function htmlFile() {
  const writer = new ConfigWriter('HTML inserter');
  const elements = bcd.html.elements;
  const current = new Set(['svg', 'math']);
  for (const name of new Set([...htmlTagNames, ...Object.keys(elements)]))
    if (elements[name] && isCurrent(elements[name].__compat)) current.add(name);
  const placed = new Set(groups.flatMap(([, list]) => list.map(([name]) => name)));
  const unplaced = [...current].filter((name) => !placed.has(name)).sort();
  if (unplaced.length) console.warn(`HTML elements without a group (under "Other"): ${unplaced.join(' ')}`);
  const voids = new Set(htmlVoidElements);
  const all = [...groups, ...(unplaced.length ? [['Other', unplaced.map((n) => [n, ''])]] : [])];

  writer.entry({
    menu: 'Document', caption: 'HTML Document', flags: KEEP_CASE_IN_XHTML | SET_UTF8,
    text: '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<meta name="viewport" content="width=device-width, initial-scale=1">\n<title>|</title>\n</head>\n<body>\n\n</body>\n</html>\n',
    hint: 'A complete HTML document (sets a new document to UTF-8)',
  });
  writer.separator('Document');
  for (const [menu, list] of all) {
    for (const [name, hint] of list) {
      if (!current.has(name)) continue;
      const isVoid = voids.has(name);
      const text = forms[name] ?? (isVoid ? `<${name}>` : `<${name}>|</${name}>`);
      writer.entry({ menu, caption: name, text, hint, flags: KEEP_CASE_IN_XHTML | (isVoid ? SELF_CLOSE_IN_XHTML : 0) });
    }
    if (menu === 'Text') {
      writer.separator(menu);
      writer.entry({ menu, caption: 'Comment', text: '<!-- | -->', hint: 'HTML comment' });
      writer.entry({ menu, caption: 'Non-breaking space', text: '&nbsp;', hint: 'The entity for a space that does not break' });
    }
    if (menu === 'Forms') {
      writer.separator(menu);
      for (const key of Object.keys(elements.input).filter((k) => k.startsWith('type_')).sort()) {
        if (!isCurrent(elements.input[key].__compat)) continue;
        const type = key.slice('type_'.length);
        writer.entry({ menu, path: ['input types'], caption: type, text: `<input type="${type}" name="|">`,
                       hint: `Input of type ${type}`, flags: KEEP_CASE_IN_XHTML | SELF_CLOSE_IN_XHTML });
      }
    }
  }

  // Attributes: global, events, then each element's own by group.
  const globals = htmlElementAttributes['*']
    .filter((a) => !bcd.html.global_attributes[a] || isCurrent(bcd.html.global_attributes[a].__compat)).sort();
  for (const name of globals) attributeEntry(writer, ['Global'], name, `Global attribute ${name}`);
  attributeEntry(writer, ['Global'], 'data-', 'Custom data attribute: complete the name');
  for (const name of [...htmlEventAttributes].sort()) attributeEntry(writer, ['Events'], name, `Event handler ${name}`);
  writer.separator('Attributes');
  for (const [menu, list] of all)
    for (const [name] of list)
      for (const attribute of current.has(name) ? attributesOf(name) : [])
        attributeEntry(writer, [menu, name], attribute, `Attribute ${attribute} of ${name}`);

  writer.inserterMenu();
  return writer.toString();
}
