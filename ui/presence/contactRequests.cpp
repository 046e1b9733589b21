// Adding contacts through the add-contact window, and the queue of contact requests worked through after
// every contact list.
#include "base/globals.h"
#include "base/serverTexts.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/addBuddyWidget.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/confirmAddBuddyDlg.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/presenceWidget.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The number that errorText turns into the message for a contact who is already in the list.
constexpr int kAlreadyAddedError = 24;
// This and the next two are values of contactState() that handlePendingRequests acts on. An entry
// in another state stays in the queue untouched.
constexpr int kOwnRequestState = 2;
constexpr int kDeclinedState = 3;
constexpr int kRemovedState = 4;
constexpr int kAddWindowOffset = 20;

} // namespace

void PresenceWidget::onClickedAdd()
{
    onAddContact();
}

// Returns true when adding must stop, and has then already told the user why. Callers just return,
// without a message of their own.
bool PresenceWidget::refuseByContactLimit()
{
    const MgrModel& m = model();
    // Until the account record came the limit is unknown: that is no number to show a person.
    if (m.maxContacts() < 0) {
        new VDialog(nullptr, nullptr, gProductName,
            tr("Your account details have not arrived yet. Please try again in a moment."), this, true);
        return true;
    }
    // Reaching the limit is enough to refuse: with a limit of 100, 99 contacts pass and 100 do
    // not.
    if (m.buddyCount() >= m.maxContacts()) {
        new VDialog(nullptr, nullptr, gProductName,
            tr("Sorry, the maximum number of contacts (%1) has been reached.").arg(m.maxContacts()), this, true);
        return true;
    }
    return false;
}

// Finds the group for the new contact, then opens the add window. The group of the selected row is
// preferred, then the first group in the list; id 0 stands for none found and ends in a message.
void PresenceWidget::onAddContact()
{
    MgrModel& m = model();
    if (refuseByContactLimit())
        return;
    uint64_t groupId = 0;
    if (m_contactsView && m_contactsView->selectionModel()) {
        const QModelIndexList selected = m_contactsView->selectionModel()->selectedIndexes();
        for (const QModelIndex& index : selected) {
            // A selected row brings one index for each of its columns. Only column 0 is looked at,
            // and the loop ends after the first such index.
            if (index.column() != 0)
                continue;
            if (QStandardItem* item = m.buddyItemFromIndex(m_contactsView->mapToSource(index)))
                groupId = item->data(kGroupIdRole).toULongLong();
            break;
        }
    }
    // Reached with nothing selected, or when the selected row gave no group id.
    if (groupId == 0 && m.contactsModel()->rowCount() > 0)
        groupId = m.contactsModel()->item(0, 0)->data(kGroupIdRole).toULongLong();
    if (groupId == 0) {
        new VDialog(nullptr, nullptr, gProductName, tr("Invalid Group"), this, true);
        return;
    }
    // An open add window is reused, so its signals are connected once only. onCloseAddContact
    // clears the pointer, and the next call makes a new window.
    if (!m_addBuddy) {
        m_addBuddy = new AddBuddyWidget(groupId);
        connect(m_addBuddy, &AddBuddyWidget::searchForBuddy, this, &PresenceWidget::sendSearchForBuddy);
        connect(m_addBuddy, &AddBuddyWidget::addMyBuddy, this, &PresenceWidget::sendAddBuddy);
        connect(m_addBuddy, &AddBuddyWidget::inviteMyBuddy, this, &PresenceWidget::sendInviteBuddy);
        connect(m_addBuddy, &AddBuddyWidget::done, this, &PresenceWidget::onCloseAddContact);
    }
    QWidget* anchor = parentWidget() ? parentWidget() : this;
    // Placed 20 pixels right of and below the top left corner of the parent, or of the pane itself
    // if it has no parent. mapToGlobal is needed because the window is created without a parent.
    m_addBuddy->move(anchor->mapToGlobal(QPoint(0, 0)) + QPoint(kAddWindowOffset, kAddWindowOffset));
    m_addBuddy->show();
    m_addBuddy->emailField()->setFocus();
}

void PresenceWidget::onCloseAddContact()
{
    // The window's own done signal leads here, so it must not be deleted while it is still
    // emitting; deleteLater waits for the event loop.
    if (m_addBuddy)
        m_addBuddy->deleteLater();
    m_addBuddy = nullptr;
}

void PresenceWidget::sendSearchForBuddy(const QString& address)
{
    model().sendPresenceSearch(address);
}

// Sends the add request only for someone else who is not yet in a group. A contact the model knows
// but keeps outside the groups may still be added; one found inside them gets the "already added"
// text.
void PresenceWidget::sendAddBuddy(quint64 groupId, quint64 userId)
{
    if (userId == model().userId()) {
        new VDialog(nullptr, nullptr, gProductName, tr("You can't add yourself as a contact."), nullptr, true);
        return;
    }
    if (model().isOutsideGroupsContact(userId) || !model().findBuddyItem(userId)) {
        model().sendPresenceAddBuddy(groupId, userId);
        return;
    }
    new VDialog(nullptr, nullptr, gProductName, errorText(kAlreadyAddedError), nullptr, true);
}

void PresenceWidget::sendInviteBuddy(const QString& address)
{
    // The own account's language goes along with the invitation.
    model().sendPresenceInviteUser(address, model().ownAccountItem()->language());
}

void PresenceWidget::onSearchForBuddyResult(uint64_t userId, const QString& first, const QString& last,
    const QString& email, const QString& telephone, const QString& country, bool flag)
{
    // The answer may come after the window was closed, and is then dropped.
    if (m_addBuddy)
        m_addBuddy->onBuddyFound(userId, first, last, email, telephone, country, flag);
}

void PresenceWidget::onSearchForBuddyFailed(const QString& text)
{
    if (m_addBuddy)
        m_addBuddy->onBuddySearchFailed(text);
}

// Works off what the contact list left in the queue: removed entries are deleted silently,
// declined ones with a notice, and open requests get a dialog. It runs after each list, so it must
// cope with entries it has already handled.
void PresenceWidget::handlePendingRequests()
{
    MgrModel& m = model();
    // Counted down because entries are removed on the way: taking out entry 3 shifts 4 and later,
    // which were already visited, but leaves 0 to 2 in place.
    for (int i = m.pendingRequestCount() - 1; i >= 0; --i) {
        PendingContactRequest* entry = m.pendingRequestAt(i);
        if (!entry || !entry->item)
            continue;
        // Copied now, since the entry and its item must not be used once removePendingRequest has
        // run.
        const uint64_t userId = entry->item->userId();
        switch (entry->item->contactState()) {
        case kRemovedState:
            m.removePendingRequest(i);
            m.sendPresenceDelBuddy(userId);
            break;
        case kDeclinedState: {
            // The name is still needed for the notice, so it is read before the entry is removed.
            const QString name = entry->item->fullName();
            m.removePendingRequest(i);
            m.sendPresenceDelBuddy(userId);
            // A hidden pane is not used as the parent; the notice then stands on its own.
            new VDialog(nullptr, nullptr, gProductName, tr("%1 has declined to be added as a contact.").arg(name),
                isVisible() ? this : nullptr, true);
            break;
        }
        case kOwnRequestState:
            // A request whose dialog is already open is skipped, so the next contact list does not
            // ask the same question again.
            if (!entry->dialog) {
                auto* dialog = new ConfirmAddBuddyDlg(this, entry->item->fullName(), userId);
                entry->dialog = dialog;
                // Names only the dialog opened last; the list in the next line holds them all for
                // closeContactDialogs.
                m_requestDlg = dialog;
                m_requestDialogs.append(dialog);
                dialog->setWindowModality(Qt::ApplicationModal);
                dialog->show();
                dialog->raise();
                dialog->activateWindow();
            }
            break;
        default:
            break;
        }
    }
}

// Called by the dialog's Yes. The queue entry is removed if it is still there, but the acceptance
// is sent in either case.
void PresenceWidget::acceptContactRequest(uint64_t requesterId)
{
    const int index = model().findPendingRequest(requesterId, kOwnRequestState);
    if (index >= 0)
        model().removePendingRequest(index);
    m_lastContactAnswerAccepted = true;
    model().sendAcceptBuddy(requesterId);
}

void PresenceWidget::declineContactRequest(uint64_t requesterId)
{
    const int index = model().findPendingRequest(requesterId, kOwnRequestState);
    // Without a matching entry nothing is sent, so a request that has already left the queue is
    // not declined. The answer flag keeps its old value too.
    if (index < 0)
        return;
    m_lastContactAnswerAccepted = false;
    model().sendDeclineBuddy(requesterId);
    model().removePendingRequest(index);
}

void PresenceWidget::onRequestDialogClosed(ConfirmAddBuddyDlg* dialog)
{
    // Another dialog may have been opened since; then the pointer belongs to that one and stays.
    if (m_requestDlg == dialog)
        m_requestDlg = nullptr;
    m_requestDialogs.removeAll(QPointer<ConfirmAddBuddyDlg>(dialog));
}

void PresenceWidget::closeContactDialogs()
{
    if (m_addGroupDlg)
        m_addGroupDlg->close();
    if (m_renameGroupDlg)
        m_renameGroupDlg->close();
    // Every open request dialog, not only the last one: signing out answers none of them.
    const QList<QPointer<ConfirmAddBuddyDlg>> dialogs = m_requestDialogs;
    // The loop runs over a copy and the member is emptied first, because each close() comes back
    // through onRequestDialogClosed, which changes m_requestDialogs.
    m_requestDialogs.clear();
    for (const QPointer<ConfirmAddBuddyDlg>& dialog : dialogs) {
        if (dialog) {
            // Without this mark closeEvent would take the close for a No and send a decline to the
            // requester.
            dialog->setAnswered();
            dialog->close();
        }
    }
    m_requestDlg = nullptr;
    onCloseAddContact();
}

// ---- The pane's own e-mail field, kept hidden ----

void PresenceWidget::createAddByEmailField()
{
    m_emailField = new QLineEdit(this);
    m_emailField->setAccessibleName(tr("Enter email of contact"));
    m_emailField->setToolTip(tr("Enter email of contact"));
    m_emailField->setPlaceholderText(tr("Enter email of contact"));
    m_emailField->setFont(sharedFont16pt());
    m_emailField->setMinimumHeight(60);
    m_emailField->setStyleSheet(QStringLiteral("border:0px;"));
    m_emailField->hide();
    m_emailAddBox = new QWidget(this);
    m_emailAddBox->setFixedSize(60, 60);
    m_emailAddBox->setAutoFillBackground(true);
    auto* add = new QPushButton(m_emailAddBox);
    add->setIcon(QIcon(QStringLiteral(":sharedWidgets/contact_add.png")));
    add->setIconSize(QSize(40, 40));
    add->setMinimumSize(44, 44);
    add->setStyleSheet(g_toolButtonStyle);
    // An offset of 8 with a button of 44 leaves 8 on the far side, which centres it in the box of
    // 60.
    add->move(8, 8);
    m_emailAddBox->hide();
    connect(m_emailField, &QLineEdit::returnPressed, this, &PresenceWidget::onAddContactByEmail);
    connect(add, &QPushButton::clicked, this, &PresenceWidget::onAddContactByEmail);
}

void PresenceWidget::onAddContactByEmail()
{
    const QString text = m_emailField->text().trimmed();
    if (text.isEmpty())
        return;
    if (refuseByContactLimit())
        return;
    // The pattern is tied to the end of the text but not to its start, and is compiled once for
    // all calls.
    static const QRegularExpression pattern(
        QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    // The start is tested here: with one letter and a blank before the address, the match begins
    // at 2 and the text is refused.
    if (match.hasMatch() && match.capturedStart() == 0)
        sendSearchForBuddy(text);
    else
        new VDialog(nullptr, nullptr, gProductName, tr("Email address has invalid format"), this, true);
}

void PresenceWidget::onSendEmailAccountInvite()
{
    if (!m_emailField)
        return;
    const QString address = m_emailField->text().trimmed();
    if (address.isEmpty())
        return;
    sendInviteBuddy(address);
    new VDialog(nullptr, nullptr, gProductName, tr("An invite has been sent to ") + address, this, true);
    // Emptied last, after the address was sent and shown, so a repeated call finds no text and
    // returns.
    m_emailField->clear();
}
