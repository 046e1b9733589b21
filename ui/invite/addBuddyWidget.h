#pragma once
// The add-contact dialog: the user looks an address up, adds the account found to a contact group or,
// when no account has the address, has an invitation to join e-mailed to it. It only speaks through its
// signals; the owner sends the requests and forwards the search answers. A spinner turns while a request
// runs, and a request without an answer times out after 20 seconds. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QString>
#include <QTimer>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class AddBuddyWidget : public BaseDialog {
    Q_OBJECT
public:
    explicit AddBuddyWidget(quint64 groupId, QWidget* parent = nullptr);

    uint64_t groupId() const { return m_groupId; }
    uint64_t foundUserId() const { return m_foundUserId; }
    bool isBusy() const { return m_busy; }
    double spinnerAngle() const { return m_angle; }
    int elapsedMs() const { return m_elapsed; }
    QTimer* timer() { return &m_timer; }

    QTextEdit* results() const { return m_results; }
    QGroupBox* groupBox() const { return m_groupBox; }
    QLineEdit* emailField() const { return m_email; }
    QLabel* infoLabel() const { return m_info; }
    QPushButton* findButton() const { return m_find; }
    QPushButton* noButton() const { return m_no; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }

    // A found account: user id, names, e-mail address, telephone, country and a number not used here.
    void onBuddyFound(quint64 userId, const QString& first, const QString& last, const QString& email,
        const QString& telephone, const QString& country, quint64 value);
    void onBuddySearchFailed(const QString& searched);

signals:
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop
    void searchForBuddy(QString emailAcct);
    void inviteMyBuddy(QString emailAcct);
    void addMyBuddy(quint64 _groupId, quint64 _buddyId);

public slots:
    void sendInvite();
    void onNoInivite();
    void add();
    void cancel();
    void onTimer();
    // Escape ends the dialog like Cancel, so the owner hears of it.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool addressIsValid() const;
    void refuseAddress();
    void timedOut();
    void showSent();

    QTextEdit* m_results = nullptr;
    QGroupBox* m_groupBox = nullptr;
    QLineEdit* m_email = nullptr;
    QLabel* m_info = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_searchMode = true;
    bool m_busy = false;
    double m_angle = 0;
    QTimer m_timer;
    int m_elapsed = 0;
    bool m_invitationSent = false;
    bool m_finished = false;
    uint64_t m_groupId = 0;
    uint64_t m_foundUserId = 0;
    QString m_foundFirst;
    QString m_foundLast;
    QString m_foundEmail;
    QString m_foundTelephone;
    QString m_foundCountry;
};
