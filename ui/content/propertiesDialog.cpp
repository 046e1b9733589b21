/*
 * Runs the shared life of an editing dialog: subclasses supply hasChanges() and onOk(), and the
 * closing logic here decides whether to ask first. closeEvent either hands the event to the save
 * question or emits done() and accepts it, so done() is not emitted while the question is being
 * put.
 */
#include "ui/content/propertiesDialog.h"

#include "ui/content/contentTree.h"
#include "ui/content/propertiesDialogParts.h"

#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLocale>

PropertiesDialog::PropertiesDialog(
    QWidget* parent, const QString& kindTitle, const QString& saveQuestion, bool okCancelWording)
    : BaseDialog(parent)
    , m_kindTitle(kindTitle)
    , m_saveQuestion(saveQuestion)
    , m_okCancelWording(okCancelWording)
{
}

QString PropertiesDialog::nameOrDefault(const QString& typed, const QString& prefix, const QDate& day)
{
    const QString name = typed.trimmed();
    // With the prefix "Card " and 5 March 2024, blank input gives "Card Mar-05-2024" in an English
    // locale.
    return name.isEmpty() ? prefix + QLocale::system().toString(day, QStringLiteral("MMM-dd-yyyy")) : name;
}

bool PropertiesDialog::takeName(ContentTree* tree, const Guid& itemId, QString& itemName, const QString& name)
{
    if (!itemId.isNotNull()) {
        itemName = name;
        return false;
    }
    if (name != itemName) {
        itemName = name;
        if (tree)
            tree->renameContent(itemId, name);
    }
    return true;
}

void PropertiesDialog::onCancel()
{
    closeOnPurpose();
}

void PropertiesDialog::closeOnPurpose()
{
    // Must be set before close(), which runs closeEvent before it returns.
    m_closedOnPurpose = true;
    close();
}

void PropertiesDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closedOnPurpose && !m_pending && hasChanges()) {
        propertiesdialog::askToSave(this, event, m_kindTitle, m_saveQuestion, m_okCancelWording);
        return;
    }
    emit done();
    event->accept();
}

void PropertiesDialog::keyPressEvent(QKeyEvent* event)
{
    if (!propertiesdialog::handleKey(this, event))
        BaseDialog::keyPressEvent(event);
}
