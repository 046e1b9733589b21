#pragma once
// The dialog that names a table column and gives it a type (and a Choice column its choices). It works on
// its own copy of the column record: the table's record changes only when the room relays the change.
// GUI thread only.
#include "store/tableRecord.h"

#include <QDialog>
#include <QList>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class TableHeaderDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kChoiceFields = 10;

    // warnExisting: the column already holds data (an edit), so a change of type warns first.
    TableHeaderDlg(const TableHeaderRecord& header, bool warnExisting, int32_t beforeId, QWidget* parent);

    bool accepted() const { return m_accepted; }
    const TableHeaderRecord& header() const { return m_header; }
    int32_t beforeId() const { return m_beforeId; }
    uint8_t chosenType() const { return m_type; }

    QLineEdit* titleField() const { return m_title; }
    QComboBox* typeList() const { return m_types; }
    QGroupBox* choicesBox() const { return m_choicesBox; }
    const QList<QLineEdit*>& choiceFields() const { return m_choices; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // Every closing: OK, Cancel or the window's close control. The owner deletes the dialog later.
    void editHdrDone();

public slots:
    void setType(int index);
    void onOk();
    void onCancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void message(const QString& text);
    // Emits editHdrDone once, whichever way the dialog ends.
    void finish();

    TableHeaderRecord m_header;
    bool m_warnExisting;
    int32_t m_beforeId;
    uint8_t m_type;
    bool m_accepted = false;
    bool m_done = false;
    QLineEdit* m_title = nullptr;
    QComboBox* m_types = nullptr;
    QGroupBox* m_choicesBox = nullptr;
    QList<QLineEdit*> m_choices;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
