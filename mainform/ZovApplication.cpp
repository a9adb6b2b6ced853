#include "mainform/ZovApplication.h"

#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"

ZovApplication::ZovApplication(int& argc, char** argv) : QApplication(argc, argv) {}

ZovApplication::~ZovApplication() = default;

bool ZovApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& exception) {
        ShowException(exception);
        return false;
    }
}

void ShowException(const Exception& exception)
{
    std::u16string text = exception.Message();
    if (!text.empty() && text.back() != u'.')
        text += u'.';
    platform::ShowSystemMessageBox(nullptr, text, QCoreApplication::applicationName().toStdU16String(),
                                   platform::MB_ICONERROR);
}
