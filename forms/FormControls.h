#pragma once
// Small helpers the secondary windows share when they build their controls.

#include <QLabel>
#include <QString>

// The program's UTF-16 texts (captions, messages) as Qt strings; null reads as empty.
inline QString Q(const char16_t* text) { return QString::fromUtf16(text ? text : u""); }

// A caption whose mnemonic moves the focus to the buddy control.
inline QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent, const char* name)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}
