#pragma once
// What the link, survey and timer properties dialogs share: the question before a close that would lose
// changes, and their keys. Each dialog has the public slots onOk() and onCancel().
#include "base/globals.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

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

} // namespace propertiesdialog
