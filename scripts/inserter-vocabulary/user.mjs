// The User inserter: a short file of examples whose own entries and hints show
// how to write entries. Edit it through Options > Inserters > User.
import { ConfigWriter, KEEP_CASE, NEW_LINE, SPACE_BEFORE, SELF_CLOSE_IN_XHTML, KEEP_CASE_IN_XHTML } from './writer.mjs';

export function userFile() {
  const writer = new ConfigWriter('User inserter, for snippets of your own');
  const e = (fields) => writer.entry(fields);
  e({ menu: 'Examples', caption: 'Wrap in a span', text: '<span class="note">|</span>',
      hint: 'inserttext: the "|" marks where the selection (or the caret) goes' });
  e({ menu: 'Examples', caption: 'Copyright line', text: '<p>&copy; 2026 Your Name</p>', flags: NEW_LINE,
      hint: 'flags="1": a new line at the caret after inserting; without "|" the caret ends after the text' });
  e({ menu: 'Examples', caption: 'Signature', text: 'Kind regards,\n|', flags: KEEP_CASE,
      hint: 'A "\\r" in inserttext starts a new line, "\\t" is a tab, "\\\\" a backslash; flags="2" keeps the case' });
  e({ menu: 'Examples', caption: 'Heading with link', text: '<h2><a href="">|</a></h2>', shift: '<hr>\n',
      hint: 'shiftprependtext: held SHIFT puts this text in front' });
  e({ menu: 'Examples', caption: 'Image, XHTML aware', text: '<img src="|" alt="">', flags: SELF_CLOSE_IN_XHTML | KEEP_CASE_IN_XHTML,
      hint: 'flags="96": in XHTML the last ">" becomes " />" and the case is kept' });
  e({ menu: 'Examples', caption: 'data attribute', text: 'data-|=""', flags: SPACE_BEFORE,
      hint: 'flags="128": a space first when the caret follows a word' });
  writer.separator('Examples');
  writer.describe('Examples', ['Nested'], 'submenu="Nested->Deeper" puts entries into submenus; an entry without caption and text gives the submenu its hint');
  e({ menu: 'Examples', path: ['Nested'], caption: 'In a submenu', text: '<!-- | -->', hint: 'menu names the top-level menu, submenu the path below it' });
  e({ menu: 'Examples', path: ['Nested', 'Deeper'], caption: 'Deeper still', text: '<!-- | -->', hint: 'Names in a submenu path are separated by "->"' });
  writer.separator('Examples');
  e({ menu: 'Examples', caption: 'How to add entries', text: '<tag menu="Examples" caption="" inserttext="|" hint="" />',
      flags: KEEP_CASE, hint: 'Inserts an empty entry: paste it into this file, then Reload Configuration' });
  writer.inserterMenu({
    edit: 'command="1" opens this file in a new tab; image="21" lends it the image of View > Editor',
    reload: 'command="2" reads this file again after you saved it; image="3" is the Reload image',
  });
  return writer.toString().replace('See userinsertercfg.txt for how to write entries of your own.',
    'Entries with flags="4" are separators; command="1" opens this file, command="2" reloads it.');
}
