/*
 * Wraps Qt's event delivery to count nested handling and turn a thrown Exception into an error
 * box.
 */
#include "mainform/ZovApplication.h"

#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"

#include <QScopedValueRollback>

namespace {

int g_handlingDepth = 0;

} // namespace

ZovApplication::ZovApplication(int& argc, char** argv) : QApplication(argc, argv) {}

ZovApplication::~ZovApplication() = default;

int ZovApplication::HandlingDepth() { return g_handlingDepth; }

bool ZovApplication::notify(QObject* receiver, QEvent* event)
{
    // Declared outside the try block, so the count still includes this event while the error box
    // shows, and drops back on every way out.
    const QScopedValueRollback<int> handling(g_handlingDepth, g_handlingDepth + 1);
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& exception) {
        ShowException(exception);
        // Reports the event as not handled.
        return false;
    }
}

void ShowException(const Exception& exception)
{
    // "Disk full" is shown as "Disk full."; an empty message stays empty.
    std::u16string text = exception.Message();
    if (!text.empty() && text.back() != u'.')
        text += u'.';
    platform::ShowSystemMessageBox(nullptr, text, QCoreApplication::applicationName().toStdU16String(),
                                   platform::MB_ICONERROR);
}
