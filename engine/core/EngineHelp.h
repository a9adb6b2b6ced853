#pragma once
// Opens web addresses, local files and help topics in the user's programs.

#include <QString>

class QWidget;

namespace EngineHelp {

// A web address (http, https or mailto; a bare host gets http), or with
// `localFile` an existing local file in its associated viewer. 1 when handed
// over, 0 when the desktop refused, -1 for an unusable text.
int OpenAddress(const QString& text, bool localFile);
// A help topic: the file name of a page in the program's "Documentation"
// folder ("getting_started.htm"). A missing topic is reported to the user
// (-2); a name that is not a plain .htm file name gives -1.
int OpenHelpTopic(QWidget* owner, const QString& topic);

} // namespace EngineHelp
