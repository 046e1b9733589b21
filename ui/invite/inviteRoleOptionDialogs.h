#pragma once
// The two small choices of an invitation by contact: the role the person is invited with
// (InviteContactSelectRoleDialog, one link per role the room server offers) and the way of inviting
// (InviteContactSelectOptionsDialog, one link per invitation option of that role). After a pop-up
// invitation the options dialog also stands for the invitation while the person has not answered, so
// it is a wait dialog too. Server and user texts are shown as written. GUI thread only.
#include "store/chatRecords.h"
#include "ui/foundation/baseDialog.h"
#include "ui/invite/abstractDragInviteWaitDialog.h"

#include <QList>
#include <QString>
#include <cstdint>

class BuddyItem;
class QLabel;
class QPushButton;
class QTimer;

// The anchor of one choice: the href and the shown text, both escaped, so a name cannot add markup.
QString choiceLink(const QString& href, const QString& text);

class InviteContactSelectRoleDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kPresenceGap = 40;

    // Builds and shows itself, modal, over the room window; keeps the roles.
    InviteContactSelectRoleDialog(QWidget* room, quint64 userId, const QString& email, const QString& telephone,
        const QString& name, UserMode mode, const QList<InviteRole>& roles);

    // The changed contact's presence, when it is the dialog's person.
    void onBuddyChanged(const BuddyItem* changed);

    QLabel* headerLabel() const { return m_header; }
    // Null for a person offered by the room server (user id 0).
    QLabel* presenceIcon() const { return m_presenceIcon; }
    QLabel* presenceText() const { return m_presenceText; }
    const QList<QLabel*>& roleLinks() const { return m_roleLinks; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void roleSelected(quint64 userId, const QString& email, const QString& telephone, const QString& name,
        UserMode mode, const InviteRole& role);
    void dlgClosed();

public slots:
    void onSelectRole(const QString& id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    quint64 m_userId = 0;
    QString m_email;
    QString m_telephone;
    QString m_name;
    UserMode m_mode = UserModeAvailable;
    QList<InviteRole> m_roles;
    QLabel* m_header = nullptr;
    QLabel* m_presenceIcon = nullptr;
    QLabel* m_presenceText = nullptr;
    QList<QLabel*> m_roleLinks;
    QPushButton* m_cancel = nullptr;
};

class InviteContactSelectOptionsDialog : public AbstractDragInviteWaitDialog {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 3500;
    static constexpr int kCopyToClipboardType = 5;
    static constexpr int kPopupType = 0;

    // Builds the dialog; the caller shows it. A person in Do not disturb is first told so (modal) unless
    // the pop-up invitation was already sent.
    InviteContactSelectOptionsDialog(QWidget* room, quint64 roomId, quint64 userId, const QString& email,
        const QString& telephone, const QString& name, UserMode mode, const InviteRole& role, bool popupSent);

    // "<option name> - sent", or " - copied" for a copy to the clipboard; hidden again after kNoticeMs.
    void showSentNotice(int type);

    const QString& email() const { return m_email; }
    const QString& telephone() const { return m_telephone; }
    const QString& name() const { return m_name; }
    const InviteRole& role() const { return m_role; }
    bool popupSent() const { return m_popupSent; }
    // In pop-up mode the "sent" line, otherwise the name.
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* waitingLabel() const { return m_waitingLabel; }
    QLabel* cancelLink() const { return m_cancelLink; }
    QLabel* noticeLabel() const { return m_notice; }
    const QList<QLabel*>& optionLinks() const { return m_optionLinks; }
    QPushButton* closeDialogButton() const { return m_close; }
    QTimer* noticeTimer() const { return m_noticeTimer; }

signals:
    void sendInvitation(InviteContactSelectOptionsDialog* dialog, const InviteOption& option);
    void cancelPopupInvitation(quint64 userId);

public slots:
    void onSelectOption(const QString& href);
    void onCancelPopup(const QString& href);

private:
    QString m_email;
    QString m_telephone;
    QString m_name;
    InviteRole m_role;
    bool m_popupSent = false;
    bool m_popupCancelled = false;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_waitingLabel = nullptr;
    QLabel* m_cancelLink = nullptr;
    QLabel* m_notice = nullptr;
    QList<QLabel*> m_optionLinks;
    QPushButton* m_close = nullptr;
    QTimer* m_noticeTimer = nullptr;
};
