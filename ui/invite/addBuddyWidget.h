#pragma once
// The add-contact window: the user looks an address up, adds the account found to a contact group or,
// when no account has the address, invites it by e-mail. It only speaks through its signals; the owner
// sends the requests and forwards the search answers. GUI thread only.
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class AddBuddyWidget : public QWidget {
    Q_OBJECT
public:
    AddBuddyWidget(uint64_t groupId, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    uint64_t groupId() const { return m_groupId; }
    QLineEdit* emailField() const { return m_email; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* inviteButton() const { return m_invite; }
    QLabel* resultLabel() const { return m_result; }

    // A found account: user id, names, e-mail address, telephone and country.
    void onBuddyFound(uint64_t userId, const QString& first, const QString& last, const QString& email,
        const QString& telephone, const QString& country, bool flag);
    void onBuddySearchFailed(const QString& text);

signals:
    void searchForBuddy(QString address);
    void addMyBuddy(quint64 groupId, quint64 userId);
    void inviteMyBuddy(QString address);
    void done();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onSearch();

    uint64_t m_groupId = 0;
    uint64_t m_foundId = 0;
    QString m_failedAddress;
    QLineEdit* m_email = nullptr;
    QPushButton* m_search = nullptr;
    QLabel* m_result = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_invite = nullptr;
};
