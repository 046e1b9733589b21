#pragma once
// What the content properties dialogs share: the question before a close that would lose changes, their
// keys and their OK/Cancel row. Each dialog has the public slots onOk() and onCancel().
#include "base/globals.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace propertiesdialog {

// Holds the close and asks (the dialog's own title and question): yes saves through onOk(), no leaves
// through onCancel().
inline void askToSave(
    QWidget* dialog, QCloseEvent* event, const QString& title, const QString& question, bool okCancelWording)
{
    event->ignore();
    new VYesNoDialog(dialog, gFullProductName + QLatin1Char(' ') + title, question, SLOT(onOk()), SLOT(onCancel()),
        dialog, okCancelWording);
}

// Escape cancels, Return and Enter confirm; false for any other key, which is the dialog's to handle.
template<class Dialog> bool handleKey(Dialog* dialog, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dialog->onCancel();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        dialog->onOk();
        return true;
    default:
        return false;
    }
}

// The centred row of OK (the default button) and Cancel (dark), wired to the dialog's slots. The texts come
// translated in the dialog's own context.
template<class Dialog>
QHBoxLayout* okCancelRow(Dialog* dialog, QWidget* parent, const QString& okText, const QString& cancelText,
    QPushButton*& okButton, QPushButton*& cancelButton)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(okText, parent);
    okButton->setDefault(true);
    cancelButton = new QPushButton(cancelText, parent);
    cancelButton->setProperty("style", QStringLiteral("dark"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    QObject::connect(okButton, &QPushButton::clicked, dialog, &Dialog::onOk);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &Dialog::onCancel);
    return buttons;
}

} // namespace propertiesdialog
