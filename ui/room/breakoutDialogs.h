#pragma once
// The dialogs that add breakouts (one or several at once) and rename one. They check the name and the
// number against the breakouts the model holds and send one request; the model follows the server's
// answer. Each deletes itself when closed. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QCloseEvent;
class QLineEdit;
class QPushButton;
class RoomModel;

class AddBreakoutDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNameLength = 32;
    static constexpr int kNumberLength = 3;

    // Messages appear over the panel when permission is missing.
    AddBreakoutDlg(RoomModel* room, uint64_t insertPosition, QWidget* panel);

    void setName(const QString& text);
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* numberEdit() const { return m_numberEdit; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    uint64_t insertPosition() const { return m_insertPosition; }

    // The names that k breakouts made from the name would take and that must not exist yet; the name
    // to send comes back in sent.
    static QStringList expectedNames(const RoomModel& room, const QString& name, int k, QString& sent);

signals:
    void dlgClosed();

public slots:
    void onOk();
    void onFinished(int result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void message(const QString& text, QWidget* over);

    RoomModel* m_room;
    uint64_t m_insertPosition;
    QWidget* m_panel;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

class ModifyBreakoutDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNameLength = 64;

    ModifyBreakoutDlg(uint64_t breakoutId, const QString& name, RoomModel* room, QWidget* panel);

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    uint64_t breakoutId() const { return m_breakoutId; }

signals:
    void dlgClosed();

public slots:
    void onOk();
    void onFinished(int result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    uint64_t m_breakoutId;
    QString m_name;
    RoomModel* m_room;
    QWidget* m_panel;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// The information dialog of the breakout commands: product title, centred text, a beep, OK only.
void breakoutNotice(const QString& text, QWidget* over);
