/*
 * Registers, once however often it is called, an accessibility factory for editor widgets.
 */
#include "gui/LightAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* PlainEditorInterface(const QString& className, QObject* object)
{
    // Qt also asks with the names of base classes, so derived editors match here. Null leaves the
    // object to the other factories.
    if (className != QLatin1String("QsciScintillaBase") || !object || !object->isWidgetType()
        || QAccessible::isActive())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

} // namespace

void InstallLightEditorAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(PlainEditorInterface);
        return true;
    }();
    (void)installed;
}
