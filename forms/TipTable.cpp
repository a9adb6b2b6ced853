#include "forms/TipTable.h"

// "\n" starts a new line; the window adds the empty first line itself. Tips
// naming features of the other editions say so, since this build lacks them.
const char16_t* const TipsOfTheDay[kTipsOfTheDayCount + 1] = {
    // 1
    u"This is the free lite edition of Markvane, for personal and educational use. Its syntax checking is limited "
    u"and it has fewer features than the other editions.\n\nA fuller edition of Markvane can be downloaded and tried "
    u"free of charge.",
    // 2
    u"Document tabs can be re-ordered. Just drag and drop them with the mouse.",
    // 3
    u"The Message Window (View->Windows->Message) contains the full text of the currently selected "
    u"validator message. The Message Window can be undocked as well as moved and docked somewhere "
    u"else.\n\nOne good docked location is between the editor and Results Window. Another good docked "
    u"location is in the lower right corner (the default).",
    // 4
    u"In the editor, press Ctrl+M to jump to the matching tag. For example, pressing Ctrl+M when the "
    u"cursor is in a \"table\" start tag will move the cursor to the corresponding end tag.",
    // 5
    u"In the editor, press Shift+Ctrl+# (# is a number 0-9) to set a bookmark and Ctrl+# to go to a "
    u"bookmark. This is a very useful and time-saving feature.",
    // 6
    u"The 'Quick Lowercase Tags' tool in the Tools menu can quickly convert all tags and attributes to "
    u"lowercase. The 'Quick Quote Attribute Values' tool can make sure that all attribute values are "
    u"enclosed in single or double quotation marks.",
    // 7
    u"Markvane is extremely configurable. There are many options in 'Options->Validator Engine Options' "
    u"that you can change to customize the validation to your liking.",
    // 8
    u"Validator messages that you don't want to see can be disabled. Even a message's type can be "
    u"changed, like from an error to a warning. Just right-click on a validator message in the Results "
    u"Window to see the options. See the documentation for more information about disabling messages that "
    u"you don't want to see.\n\nNOTE: These options are not available for every message."
    u"\n\nThis is the lite edition of Markvane: changing or turning off validator messages belongs to the "
    u"other editions.",
    // 9
    u"Press Ctrl+G to quickly go to a specific line and character location.",
    // 10
    u"You can copy the validator messages to the clipboard and then paste them into another program. "
    u"Simply right-click in the Results Window and choose 'Copy Messages to Clipboard'. Using this "
    u"feature, you can paste the messages into an email and share the validation results with someone.",
    // 11
    u"Automatically pretty print and fix HTML with the Pretty Print/Fix HTML Tool. This tool can fix a "
    u"wide range of problems (but not all problems can be automatically fixed).\n\nThe Pretty Print/Fix "
    u"HTML Tool can also convert documents to and from HTML and XHTML."
    u"\n\nNOTE: Some of what the tool can do belongs to the other editions of Markvane and is not in this "
    u"lite edition.",
    // 12
    u"The 'Line' tab in the Results Window shows you all the validator messages for the line that the "
    u"cursor is on. This is useful when you want to see all the validator messages for a specific line."
    u"\n\nNOTE: The 'Line' tab belongs to the other editions of Markvane, as do the 'Grouped', 'Links', "
    u"'Structure', 'Styles' and 'Accessibility' tabs. This lite edition shows the validator messages only.",
    // 13
    u"Use the integrated web browser to browse a website while checking the source HTML. This is a great "
    u"way to check the HTML output of dynamic web pages such as those made by ASP or PHP scripts."
    u"\n\nNOTE: The integrated web browser belongs to the other editions of Markvane; this lite edition "
    u"does not have it.",
    // 14
    u"The editor supports block mode text selection. To use, hold down the Alt key while selecting "
    u"text.\n\nYou may want to turn off word wrap when using block selection (but do not have to).",
    // 15
    u"Need more screen real estate? Try editing in full screen mode. You can toggle full screen mode "
    u"simply by pressing F11.\n\nYou can also edit in split view. This lets you view or edit two "
    u"different documents at the same time (both are shown on the screen at the same time). You can "
    u"toggle split view mode simply by pressing F10.",
    // 16
    u"Use the HTML Inserter to quickly insert tags or the CSS Inserter to quickly insert CSS properties. "
    u"There's also a JavaScript and a PHP Inserter. You can customize the User Inserter with your own "
    u"tags, code, or any text you want.",
    // 17
    u"To make the validator skip a section of HTML, enclose it in the comments <!--zovignore--> and "
    u"<!--/zovignore-->. For example:\n<!--zovignore--><marquee>Not checked</marquee><!--/zovignore-->\n\n"
    u"To make the validator skip a section of CSS, enclose it in the comments /*zovignore*/ and /*/zovignore*/. "
    u"For example:\n/*zovignore*/ p { zoom: 1; } /*/zovignore*/",
    // 18
    u"Don't forget to occasionally check for updates to Markvane. Go to 'Help->Check for Updates'.",
    // 19
    u"A list of links (or email addresses) can be checked by creating a text file with one link or email "
    u"address per line. See the documentation for more details."
    u"\n\nNOTE: Link checking belongs to the other editions of Markvane; this lite edition does not have "
    u"it.",
    // 20
    u"You can use the link checking filters in the 'Link Filters' page of the Validator Engine Options to "
    u"exclude certain links from being checked. You can also specify 'always bad' and 'always good' "
    u"filters."
    u"\n\nNOTE: Link checking belongs to the other editions of Markvane; this lite edition does not have "
    u"it.",
    // 21
    u"PHP documents can be checked for syntax problems when you enable this feature and download and "
    u"install PHP. When PHP scripts are detected during a validation, PHP syntax checking can be "
    u"automatically performed in addition to normal validation. You can also choose 'Tools->Validate->PHP "
    u"syntax messages only'."
    u"\n\nNOTE: PHP syntax checking belongs to the other editions of Markvane; this lite edition does not "
    u"have it.",
    // 22
    u"You can check your HTML and XHTML documents with a DTD based validator for strict compliance with "
    u"web standards.\n\nTo do this choose 'Tools->Validate->Nsgmls messages only'."
    u"\n\nThe results should be very similar to those of the W3C's validator.\n\nNOTE: The DTD based "
    u"validator belongs to the other editions of Markvane; this lite edition does not have it.",
    // 23
    u"Files and documents can be opened by dragging them onto the editor from the file manager.",
    // 24
    u"You can use the 'Import/Export' functions in the Validator Engine Options to easily import and "
    u"export the validator engine options.\n\nUse this to have multiple sets of options when working with "
    u"multiple documents or projects that have different validation requirements.\n\nYou can also use "
    u"these functions to back-up the options or to share the same validator engine options with others."
    u"\n\nNOTE: Importing and exporting the validator engine options belongs to the other editions of "
    u"Markvane; this lite edition does not have it.",
    // 25
    u"Additional dictionaries can be downloaded, as well as a dictionary editing utility from our website.",
    // 26
    u"You can use Ctrl+Tab to go to the next document or Shift+Ctrl+Tab to go to the previous "
    u"document.\n\nYou can also hold down the 'Control' key and use the mouse buttons that are typically "
    u"used to go backwards and forwards in a web browser",
    // 27
    u"You can middle-click on a document tab to close it.",
    // 28
    u"You can now use the mouse buttons that are typically used to go backwards and forwards in a web "
    u"browser.\n\nDepending on the focused control, the buttons will perform different functions. For "
    u"example, when editing, the buttons can be used to go to the next and previous validator messages. "
    u"If the 'Control' key is held down when pressing the mouse button, then it will nevigate to the "
    u"previous and next documents.\n\nIn the Shell Windows, the back button can be used to go up one "
    u"folder level.\n\nOther functions may also be available for other controls."
    u"\n\nNOTE: Some of these functions, such as those of the Shell Windows, belong to the other editions "
    u"of Markvane and are not in this lite edition.",
    // 29
    u"The validator messages can be navigated with keyboard shortcuts.\n\nUse Alt+Up and Alt+Down to go "
    u"to the previous and next validator messages.",
    // 30
    u"The maker of Markvane also offers a free online checking service. It is based on a fuller edition of the "
    u"validator and checks more than this lite edition does, CSS included.",
    u"",
};
