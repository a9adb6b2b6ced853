/*
 * Creates the two buttons as children of the dialog, which deletes them, and connects their clicks
 * to its accept and reject.
 */
#include "gui/DialogButtons.h"

#include <QDialog>
#include <QPushButton>

DialogButtons makeDialogButtons(QDialog* dialog)
{
    DialogButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("OK"), dialog);
    buttons.ok->setObjectName(QStringLiteral("OKBtn"));
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons.cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Otherwise Cancel would become the default button while focused, and Enter would press it.
    buttons.cancel->setAutoDefault(false);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
