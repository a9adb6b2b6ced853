// One inserter configuration file: a list of "tag" entries under the root
// element, written in the order they are added.

// Entry flags, as the inserters read them.
export const NEW_LINE = 0x01;
export const KEEP_CASE = 0x02;
export const SEPARATOR = 0x04;
export const HIDES_INSERTER = 0x08;
export const KEEP_CASE_IN_XHTML = 0x20;
export const SELF_CLOSE_IN_XHTML = 0x40;
export const SPACE_BEFORE = 0x80;   // also makes "-->>" the submenu separator
export const SET_UTF8 = 0x100;

// Commands and the main-window images they borrow.
export const EDIT_CONFIGURATION = 1;
export const RELOAD_CONFIGURATION = 2;
export const IMAGE_EXIT = 1;
export const IMAGE_RELOAD = 3;
export const IMAGE_EDITOR = 21;

const attribute = (value) =>
  String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

// Backslash, line break and tab as the reader's escapes.
export const escapeInsertText = (text) => text.replace(/\\/g, '\\\\').replace(/\n/g, '\\r').replace(/\t/g, '\\t');

export class ConfigWriter {
  constructor(description) {
    this.description = description;
    this.lines = [];
  }

  // menu: top-level menu; path: array of submenu names below it.
  entry({ menu, path = [], caption, text = '', shift = '', hint = '', flags = 0, command = 0, image = 0 }) {
    if (!menu || (!caption && !text && !(flags & SEPARATOR) && !hint)) throw new Error(`empty entry in ${menu}`);
    if ((text.match(/\|/g) ?? []).length > 1) throw new Error(`more than one "|" in ${JSON.stringify(text)}`);
    const separator = flags & SPACE_BEFORE ? '-->>' : '->';
    for (const name of path)
      if (!name || name.toLowerCase().includes(separator)) throw new Error(`bad submenu name ${JSON.stringify(name)}`);
    const fields = [
      ['menu', menu],
      ['submenu', path.join(separator)],
      ['caption', caption],
      ['inserttext', text && escapeInsertText(text)],
      ['shiftprependtext', shift && escapeInsertText(shift)],
      ['hint', hint],
      ['flags', flags || ''],
      ['command', command || ''],
      ['image', image || ''],
    ];
    this.lines.push(`<tag ${fields.filter(([, v]) => v).map(([n, v]) => `${n}="${attribute(v)}"`).join(' ')} />`);
  }

  separator(menu, path = []) {
    this.entry({ menu, path, caption: '-', flags: SEPARATOR });
  }

  // A hint for the submenu itself (an entry without caption and text).
  describe(menu, path, hint) {
    this.entry({ menu, path, hint });
  }

  // The last top-level menu: the configuration commands and hiding the inserter.
  inserterMenu(hints = {}, menu = 'Inserter') {
    this.entry({ menu, caption: 'Edit Configuration', command: EDIT_CONFIGURATION, image: IMAGE_EDITOR,
                 hint: hints.edit ?? 'Open this inserter\'s configuration file in a new tab' });
    this.entry({ menu, caption: 'Reload Configuration', command: RELOAD_CONFIGURATION, image: IMAGE_RELOAD,
                 hint: hints.reload ?? 'Rebuild these menus from the configuration file' });
    this.separator(menu);
    this.entry({ menu, caption: 'Hide Inserter', flags: HIDES_INSERTER, image: IMAGE_EXIT,
                 hint: 'Hide this inserter (View > Toolbars > Inserters shows it again)' });
  }

  toString() {
    return [
      '<?xml version="1.0" encoding="UTF-8"?>',
      `<!-- ${this.description}: written by scripts/inserter-vocabulary/generate.mjs<!--SOURCES-->.`,
      '     Each "tag" element is one menu entry; "|" in inserttext marks where the selection or the caret goes.',
      '     See userinsertercfg.txt for how to write entries of your own. -->',
      '<zovtaginserterconfiguration>',
      ...this.lines,
      '</zovtaginserterconfiguration>',
      '',
    ].join('\n');
  }
}
