#pragma once
// The base of the content properties dialogs that edit one item and hand it to the content tree: OK and
// Cancel close it on purpose, any other close with unsaved edits asks "Save changes?" first (Yes or OK
// runs onOk, No or Cancel onCancel), Escape cancels, Return and Enter confirm, and done() reports the end.
// While the item's data has not arrived the dialog is pending: its fields wait disabled and closing it
// asks nothing. GUI thread only.
#include "ui/foundation/baseDialog.h"

class ContentTree;
class QCloseEvent;
class QDate;
struct Guid;
class QKeyEvent;

class PropertiesDialog : public BaseDialog {
    Q_OBJECT
public:
    bool isPending() const { return m_pending; }
    // The fields differ from the item as it was loaded.
    virtual bool hasChanges() const = 0;

signals:
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop

public slots:
    virtual void onOk() = 0;
    virtual void onCancel();

protected:
    // The save question, titled with the product's name and the kind, both translated by the dialog; its
    // buttons read OK and Cancel, or Yes and No.
    PropertiesDialog(QWidget* parent, const QString& kindTitle, const QString& saveQuestion, bool okCancelWording);

    void setPending(bool pending)
    {
        m_pending = pending;
    }
    // The trimmed typed name; an empty one gives the kind's default: the prefix and the day.
    static QString nameOrDefault(const QString& typed, const QString& prefix, const QDate& day);
    // OK's naming step: an existing item (a non-null id) takes the name and is renamed in the tree when
    // the name changed; a new one just takes it. True for an existing item, which the caller then updates.
    static bool takeName(ContentTree* tree, const Guid& itemId, QString& itemName, const QString& name);
    // Closes without the save question: OK's and Cancel's way out.
    void closeOnPurpose();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_kindTitle;
    QString m_saveQuestion;
    bool m_okCancelWording;
    bool m_pending = false;
    bool m_closedOnPurpose = false;
};
