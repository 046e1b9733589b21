#pragma once
// Inviting people into one room: the contact picker with the room server's contacts, the roles and
// ways of invitation the server offers for a contact, the wait for each of the server's answers, the
// pop-up invitations through the manager, e-mail invitations, the users selected or dropped on the
// window and the two members of a two-person room.
//
// The room window owns it and lends it its Invite controls and its people pane (RoomInvitationsHost);
// requests go through the room session it is handed. GUI thread only.
#include "store/chatRecords.h"

#include "ui/room/roomInvitationsHost.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class AbstractDragInviteWaitDialog;
class BuddyGroupItem;
class BuddyItem;
class InviteContactDialog;
class InviteContactSelectOptionsDialog;
class InviteContactSelectRoleDialog;
class MgrModel;
class QAction;
class QClientRoom;
class QDropEvent;
class QJsonObject;
class QMenu;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class QWidget;
class RoomWidget;

class RoomInvitations : public QObject {
    // The texts keep the room window's translations.
    Q_DECLARE_TR_FUNCTIONS(RoomWidget)

public:
    static constexpr int kInviteWaitMs = 20000;

    RoomInvitations(QClientRoom& room, RoomInvitationsHost& window);
    ~RoomInvitations() override;

    static QString invitationTypeName(int type);

    // ---- The Invite entries ----
    // Shows "Invite contact" and "Invite by email" as the room's permissions and the contacts allow;
    // a hidden contact entry closes the picker and its dialogs. True when either is shown.
    bool updateEntries();
    // The "Invite contact" command: the room server's contacts are asked for, the picker follows.
    void onInviteContact();
    // The "Invite by email" command: the manager's invitation details, or the e-mail choice first.
    void onInviteByEmail();
    // An address the user typed: the manager sends the room's invitation to it.
    void onInviteByEmailAddressEntered(const QString& address);

    // ---- The picker, roles and options ----
    // The contact picker's item tree of one group of the room server's contacts document.
    QStandardItem* buildInviteContactTree(const QJsonObject& group, QStandardItem* parent);
    // The user's own contact list as a group for the picker (copies of the rows).
    BuddyGroupItem* buildOwnContactsGroup(MgrModel* model) const;
    void onContacts(const QString& json);
    void onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString& telephone, const QString& name,
        UserMode mode, const QList<InviteRole>& roles);
    // The options dialog of a pop-up invitation sent to the invitee, handed over as its wait dialog;
    // null when there is none.
    AbstractDragInviteWaitDialog* takeWaitDialog(uint64_t inviteeId);
    // The shell rebuilt the contact list: an open picker gets a fresh own-contacts group.
    void onContactListChanged();
    void onContactPresenceChanged(BuddyItem* contact);
    void onInviteContactSelected(quint64 userId, const QString& email, const QString& telephone, const QString& roleId);
    void onInviteRoleSelected(quint64 userId, const QString& email, const QString& telephone, const QString& name,
        UserMode mode, const InviteRole& role);
    void onSendInvitaion(InviteContactSelectOptionsDialog* dialog, const InviteOption& option);
    void onCancelInvitation(quint64 userId);
    void onTimeoutWaitSrvRespInvite();
    // The window closes: the wait ends and every invitation dialog closes.
    void closeForWindowClose();

    InviteContactDialog* inviteContactDialog() const;
    InviteContactSelectRoleDialog* inviteRoleDialog() const;
    InviteContactSelectOptionsDialog* inviteOptionsDialog() const;
    QTimer* inviteWaitTimer() const { return m_inviteWaitTimer; }
    void setInviteWaitInterval(int ms) { m_inviteWaitMs = ms; }

    // ---- An invitation waiting for the e-mail choice ----
    // The invitation text (an invitee's address) kept while the e-mail choice is still to be made.
    void setWaitingInvitationText(const QString& text) { m_waitingInvitationText = text; }
    QString waitingInvitationText() const { return m_waitingInvitationText; }
    // The settings window closed: with a choice made, the held-back invitation is asked for again.
    void onEmailChoiceMaybeMade(int sendEmailChoice);

    // ---- Selected and dropped users ----
    // The two members of a two-person room and the user a private chat or call was opened for.
    void setPairMembers(uint64_t first, uint64_t second) { m_pairMembers[0] = first, m_pairMembers[1] = second; }
    void setInitialInvitee(uint64_t userId) { m_initialInvitee = userId; }
    // The users the next inviteOtherUsers call invites.
    void setInvitationSelection(const QList<uint64_t>& ids) { m_invitationSelection = ids; }
    const QList<uint64_t>& invitationSelection() const { return m_invitationSelection; }
    bool pairInviteSent() const { return m_pairInviteSent; }
    void setPairInviteSent(bool sent) { m_pairInviteSent = sent; }
    // Invites the users of the invitation selection, the pair members and the initial invitee: pop-ups
    // with the wait flag, e-mails to offline contacts (pair members offline or not contacts only when
    // allowOffline). True when at least one invitation went out.
    bool inviteOtherUsers(bool waitForAnswer, bool allowOffline);
    // Users dragged onto the window: invited unless they come from the people pane, the room refuses
    // invitations or is full.
    void dropContacts(QDropEvent* event);
    // The source widget of the drag being dropped; a test can name it (null: the drag's own source).
    void setDropSource(QObject* source, bool set = true) { m_dropSource = source, m_dropSourceSet = set; }

private:
    QMenu* inviteMenu() const { return m_window.inviteControls().inviteMenu; }
    QAction* contactAction() const { return m_window.inviteControls().inviteContactAction; }
    void startInviteWait();
    void endInviteWait();
    void onInviteDlgClosed();
    void onInviteSelectRoleDlgClosed();
    void onInviteSelectionOptionDlgClosed();
    // Closes the picker, the role and the options dialog.
    void closeInviteDialogs();
    void showInviteMessage(const QString& text, QWidget* parent, bool withReceiver = true);
    // One invitation option sent as an e-mail by the user's e-mail choice; true when the manager sends it.
    bool inviteContactByEmail(const QString& address, const QJsonObject& option);

    QClientRoom& m_room;
    RoomInvitationsHost& m_window;
    QPointer<InviteContactDialog> m_inviteDlg;
    QPointer<InviteContactSelectRoleDialog> m_inviteRoleDlg;
    QPointer<InviteContactSelectOptionsDialog> m_inviteOptionsDlg;
    QStandardItemModel* m_inviteModel = nullptr; // the picker's, a child of the window
    QTimer* m_inviteWaitTimer = nullptr;
    int m_inviteWaitMs = kInviteWaitMs;
    QString m_waitingInvitationText;
    QList<uint64_t> m_invitationSelection;
    uint64_t m_pairMembers[2] = { 0, 0 };
    uint64_t m_initialInvitee = 0;
    bool m_pairInviteSent = false;
    QObject* m_dropSource = nullptr;
    bool m_dropSourceSet = false;
};
