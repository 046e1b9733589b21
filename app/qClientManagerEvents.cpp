// What the manager server says while the user is signed on, carried to the presence pane, the message
// dialogs and the audio engine.
#include "app/qClientManager.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "base/vthreadMsg.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "ui/foundation/vDialog.h"
#include "ui/presence/presenceWidget.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPageAudioVideo.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

// Commands whose failures are never shown.
constexpr uint16_t kSilentCommands[] = { 31125, 31302, 31320, 31351 };
// Response codes.
constexpr uint16_t kRoomListGoneCode = 2;
constexpr uint16_t kContactListCodes[] = { 1, 30, 31, 32, 35, 37 };
constexpr uint16_t kRoomsTabCodes[] = { 1015, 55 };
constexpr uint16_t kServiceInitializingCode = 100;
constexpr uint16_t kEventTooShortCode = 24;
constexpr uint16_t kContactRequestGoneCode = 31;
constexpr uint16_t kServerStartingCode = 1001;
constexpr uint16_t kLanguageNotImplementedCode = 61;
constexpr uint16_t kFederatedLogonCode = 10;
// Commands with a rule of their own.
constexpr uint16_t kRoomListCommand = 31205;

// The array is taken by reference, so N comes from its type and a code can be added to a list
// above without keeping a count in step.
template<size_t N> bool isOneOf(uint16_t value, const uint16_t (&set)[N])
{
    for (uint16_t v : set)
        if (v == value)
            return true;
    return false;
}

const char* yesNo(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// Asked right after the base class call in onRequestFailed(), so a command on the list skips the
// refreshes, the log line and the dialog there.
bool QClientManager::isSilentFailure(uint16_t command)
{
    return isOneOf(command, kSilentCommands);
}

// The range takes in both ends: 31311 and 31316 count as room entry, 31317 does not.
// onRequestFailed() uses this to decide whether a failure also goes to onEnterRoomRequestFailed().
bool QClientManager::isRoomEntryCommand(uint16_t command)
{
    return command == 300 || command == 31068 || command == 31196 || command == 31104
        || (command >= 31311 && command <= 31316);
}

// ---- Request failures ----

void QClientManager::onRequestFailed(uint16_t command, uint16_t code, const QString& text, const QString& link)
{
    MgrModel::onRequestFailed(command, code, text, link);
    if (isSilentFailure(command))
        return;
    // The pane may be missing, so each use of it below tests the pointer first. The refreshes that
    // follow are picked by the response code alone, whatever command failed.
    PresenceWidget* pane = presencePane();
    if (code == kRoomListGoneCode)
        refreshRoomList(1);
    else if (isOneOf(code, kContactListCodes))
        sendGetPresenceInfo(1);
    if (isOneOf(code, kRoomsTabCodes) && pane)
        pane->onRoomsTab();

    // The server's own text wins and errorText() only fills in for an empty one. The log line
    // comes before the replacements below, so it holds this first wording even where the user is
    // shown another.
    QString message = text.isEmpty() ? errorText(code) : text;
    if (!message.isEmpty())
        VLOG << message;

    // Key errors: the key can be tried again.
    if ((code == 20 || code == 21 || code == 22) && pane)
        pane->setEnterRoomEnabled(true);
    // This handler is an extra step, not a replacement: there is no return, so the function goes
    // on to showRequestFailed() at the end.
    if (code == kServiceInitializingCode && isRoomEntryCommand(command))
        onEnterRoomRequestFailed(command, message, link);
    // From here on the command and code together choose the outcome: a branch either rewrites the
    // message for the final dialog or returns because something else takes over.
    if ((command == OP_CREATE_EVENT || command == OP_UPDATE_EVENT) && code == kEventTooShortCode)
        message = tr("Sorry - event is too short.");
    if (command == OP_PRESENCE_ADD_BUDDY_RESP && code == kContactRequestGoneCode) {
        // Code 31 is also in kContactListCodes, so the presence information has already been
        // requested again above. The message is shown only if the user's last answer was an
        // acceptance; without a pane nothing is shown.
        if (!pane || !pane->lastContactAnswerAccepted())
            return;
        message = tr("Sorry - pending contact invitation has been deleted by the user");
    }
    if (command == OP_GET_PRESENCE_INFO && code == kServerStartingCode) {
        // A server that is still starting is no failure worth a dialog, so a timer is started
        // instead. Starting a QTimer that is already running restarts it, so repeated failures
        // leave one pending timeout and not several.
        m_buddiesRetryTimer->start();
        return;
    }
    // Any failure of a translation request gets one of these two texts, even when the server sent
    // its own. Code 61 gives the first and every other code the second.
    if (command == OP_TEXT_TRANSLATION_REQUEST) {
        message = code == kLanguageNotImplementedCode ? tr("Sorry - the target language is not implemented.")
                                                      : tr("Sorry - text translation is not working right now.");
    } else if (command == kRoomListCommand && code == kServerStartingCode) {
        m_roomsRetryTimer->start();
        return;
    } else if (command == OP_COMPLETE_SERVER_SIDE_LOGON && code == kFederatedLogonCode) {
        // A failed logon is reported through onLogonFailed() alone. Without the return the user
        // would also get the general failure report.
        onLogonFailed(kFederatedLogonCode, OP_COMPLETE_SERVER_SIDE_LOGON, message, link);
        return;
    }
    showRequestFailed(code, message, link);
}

// Asks for nothing while m_keyLogon is set; onRequestRooms() keeps the same rule.
void QClientManager::onRequestBuddies()
{
    if (!m_keyLogon)
        sendGetPresenceInfo(1);
}

void QClientManager::onRequestRooms()
{
    if (!m_keyLogon)
        refreshRoomList(0);
}

// ---- The link and the contacts ----

void QClientManager::onLostServerConnection()
{
    MgrModel::onLostServerConnection();
    // With the settings window open over a signed-on pane the user is told once that the link went.
    PresenceWidget* pane = presencePane();
    // m_lostConnectionDialog is the guard against a second dialog: while it is set, further losses
    // of the link open nothing. The pane is switched to offline below in either case, also when no
    // dialog is due.
    if (m_settingsDialog && pane && pane->isLoggedOn() && !m_lostConnectionDialog) {
        m_lostConnectionDialog = new VDialog(nullptr, nullptr, gProductName, tr("Lost server connection"), this, true);
        connect(m_lostConnectionDialog, &VDialog::vdlgClosed, this, &QClientManager::onLostServerConnectionDlgClosed);
    }
    if (pane)
        pane->showOffline(true);
}

// Looks the code up in a table and stops at the first match. Code 2 is only logged, code 3 is
// shown and logged, and a code without a row, such as 9, does nothing at all.
void QClientManager::onContactsChangeFailed(uint16_t code)
{
    struct Failure {
        uint16_t code;
        const char* text; // null: only logged
        const char* log;
    };
    // QT_TR_NOOP only marks the strings for the translation tools. The table is static and built
    // once, so tr() is applied when the dialog is made and follows the language in use then.
    static const Failure kFailures[] = {
        { 2, nullptr, "Error - contact user ID not found" },
        { 3, QT_TR_NOOP("Sorry, the group ID was not found."), "Error - group ID not found" },
        { 4, QT_TR_NOOP("Sorry, a duplicate user ID was found."), "Error - duplicate contact user ID found" },
        { 5, QT_TR_NOOP("Sorry, the user account was not found."), "Error - contact user account not found" },
        { 6, QT_TR_NOOP("Sorry, delete contact failed."), "Error - contact delete failed" },
        { 7,
            QT_TR_NOOP("Sorry, failed to modify your contacts list.\n This error may occur when you try to delete a "
                       "group that contains members."),
            "Error - contact zodezod error" },
    };
    for (const Failure& failure : kFailures) {
        if (failure.code != code)
            continue;
        if (failure.text)
            new VDialog(this, nullptr, gProductName, tr(failure.text), this, true);
        VLOG << failure.log;
        return;
    }
}

void QClientManager::onBuddyStatus(
    uint64_t userId, uint8_t onlineState, uint8_t mode, const QString& statusText, bool live)
{
    MgrModel::onBuddyStatus(userId, onlineState, mode, statusText, live);
    // The open room windows' invitation dialogs follow a live change once room windows exist.
    if (PresenceWidget* pane = presencePane())
        pane->onBuddyPresenceChanged(userId, onlineState, mode, statusText, live);
}

void QClientManager::onPictureChanged(uint64_t userId, const QByteArray& jpg)
{
    MgrModel::onPictureChanged(userId, jpg);
    // The pane is given only the user ID, not the image bytes, and is told after the base class
    // has had the picture. Keep that order when changing either call.
    if (PresenceWidget* pane = presencePane())
        pane->onPictureChanged(userId);
}

void QClientManager::onBuddyListChanged()
{
    MgrModel::onBuddyListChanged();
    if (PresenceWidget* pane = presencePane())
        pane->onBuddyListChanged();
}

void QClientManager::onStatusMessagesChanged()
{
    MgrModel::onStatusMessagesChanged();
    if (PresenceWidget* pane = presencePane())
        pane->onStatusMessages();
}

void QClientManager::onPresenceSearchResult(uint64_t userId, const QString& first, const QString& last,
    const QString& email, const QString& telephone, const QString& country, uint64_t value)
{
    MgrModel::onPresenceSearchResult(userId, first, last, email, telephone, country, value);
    // The pane wants a yes or no here, so the 64-bit value is reduced to a flag: 0 gives false,
    // anything else true.
    if (PresenceWidget* pane = presencePane())
        pane->onSearchForBuddyResult(userId, first, last, email, telephone, country, value != 0);
}

void QClientManager::onPresenceSearchDone(const QString& searched)
{
    MgrModel::onPresenceSearchDone(searched);
    // The end of a search reaches the pane through its onSearchForBuddyFailed(), with the text
    // that was searched for.
    if (PresenceWidget* pane = presencePane())
        pane->onSearchForBuddyFailed(searched);
}

// Rows at the top level do not count by themselves, only rows with children do. A list of two
// empty rows gives false; one child under either of them gives true and ends the loop.
bool QClientManager::hasContacts() const
{
    const VStandardItemModel* model = contactsModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->hasChildren(model->index(row, 0)))
            return true;
    return false;
}

// ---- Notifications ----

void QClientManager::onUserNotify(
    uint64_t noticeId, bool acknowledge, const QString& title, const QString& text, const QString& third)
{
    MgrModel::onUserNotify(noticeId, acknowledge, title, text, third);
    new VDialog(this, nullptr, title, text, this, true);
    // Acknowledged as soon as it shows, not when the user closes it.
    if (acknowledge)
        sendUserNotifyAcknowledge(noticeId);
}

void QClientManager::onUserNotifyStandardized(
    uint64_t noticeId, bool acknowledge, int32_t code, const QStringList& args)
{
    MgrModel::onUserNotifyStandardized(noticeId, acknowledge, code, args);
    // The server sends a code and arguments here instead of finished text, so notificationText()
    // builds the wording and the title is made locally.
    new VDialog(
        this, nullptr, gProductName + QLatin1Char(' ') + tr("Message"), notificationText(code, args), this, true);
    if (acknowledge)
        sendUserNotifyAcknowledge(noticeId);
}

// ---- Small callbacks ----

void QClientManager::onAppPing(uint64_t sentTime)
{
    MgrModel::onAppPing(sentTime);
    // The server echoes a time, but any 64-bit value can come back: the difference is taken in 128 bits
    // and shown within int's range.
    const __int128 took = __int128(QDateTime::currentMSecsSinceEpoch()) - __int128(sentTime);
    // An echo of 1000 at clock time 1250 gives 250. An echo of 0 gives the whole time since the
    // epoch, far above int's range, and is shown as 2147483647. Clamping has to come before the
    // cast, which would otherwise lose the high bits.
    const int shown = int(std::clamp<__int128>(took, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    VLOG << QString::asprintf("Mgt. Svr Ping = %d ms", shown);
}

void QClientManager::onMicVolume(int volume)
{
    MgrModel::onMicVolume(volume);
    VLOG << "******** QClientManager::onMicVolume=" << volume;
    // The page may not exist even while the window does, so both are tested. The page gets only a
    // notice without the level; the same holds for the speaker volume below.
    if (m_settingsDialog && m_settingsDialog->audioVideoSettingsPage())
        m_settingsDialog->audioVideoSettingsPage()->onMicVolume();
}

void QClientManager::onSpeakerVolume(int volume)
{
    MgrModel::onSpeakerVolume(volume);
    VLOG << "******** QClientManager::onSpeakerVolume=" << volume;
    if (m_settingsDialog && m_settingsDialog->audioVideoSettingsPage())
        m_settingsDialog->audioVideoSettingsPage()->onSpeakerVolume();
}

void QClientManager::onVideoDevices(QStringList& cameras, int preferredIndex)
{
    // A camera counts as running when a video receiver with its name exists. The caller's list is
    // left as it is; the base class gets the copy.
    QStringList kept = camerasKeepingSelected(
        cameras, selectedCameraOne(), [this](const QString& name) { return findVideoReceiverByName(name) != nullptr; });
    MgrModel::onVideoDevices(kept, preferredIndex);
    if (m_settingsDialog)
        m_settingsDialog->onVideoDevices();
}

// Keeps a selected camera in the list while it is in use, even if the device scan no longer
// reports it. With cameras A and B and C selected, the result is A, B, C if C is running and A, B
// if not. An empty selection or one already listed returns the list unchanged.
QStringList QClientManager::camerasKeepingSelected(
    const QStringList& cameras, const QString& selected, const std::function<bool(const QString&)>& running)
{
    const bool listed = cameras.contains(selected);
    VLOG << "QClientManager::onVideoDevices - selectedCameraOne[" << selected << "], is it in cameras list? "
         << yesNo(listed);
    if (selected.isEmpty() || listed)
        return cameras;
    // An empty std::function counts as not running; calling it without this test would throw.
    const bool inUse = running && running(selected);
    VLOG << "QClientManager::onVideoDevices - is the camera in use? " << yesNo(inUse);
    if (!inUse)
        return cameras;
    VLOG << "QClientManager::onVideoDevices - add [" << selected << "] to cameras list";
    QStringList extended = cameras;
    // Added at the end so that the positions of the other cameras stay the same and the
    // preferredIndex passed along with the list still points at the same entry.
    extended.append(selected);
    return extended;
}

void QClientManager::showNoCameraDialog(QWidget* parent)
{
    // metaObject() is virtual, so this also finds a slot that only a subclass declares. If there
    // is none, the dialog gets a null slot instead of a name that cannot be connected.
    const bool hasSlot = metaObject()->indexOfSlot("onNoCameraOk()") >= 0;
    new VDialog(this, hasSlot ? SLOT(onNoCameraOk()) : nullptr, gProductName, tr("No Camera Found"),
        parent ? parent : this, true);
}

// ---- Audio engine ----

void QClientManager::deleteUserAudioStream(quint64 userId)
{
    TelvarAudio* audio = audioThread();
    if (!audio)
        return;
    // The stream is not touched from here: the request is posted to the audio thread as a message.
    // Without an audio thread the call does nothing.
    VThreadMsg* msg = audio->newMsg(kAudioMsgDeleteUserStream, nullptr);
    // The message value is signed, so an ID above the int64_t maximum travels as a negative
    // number. The receiver must cast it back to unsigned to get the same ID.
    msg->setValue1(int64_t(userId));
    audio->postMsg(msg);
}

void QClientManager::resetAudio()
{
    if (TelvarAudio* audio = audioThread())
        audio->reqReset();
}

void QClientManager::setAudioStreamFlag(bool on)
{
    // Written straight into the audio object, not posted as a message. With no audio thread the
    // value is dropped and not remembered for later.
    if (TelvarAudio* audio = audioThread())
        audio->silenceSuppression.store(on);
}

void QClientManager::setPicInPic(int mode)
{
    // The member keeps only on or off while the setting keeps the number itself: mode 2 gives true
    // here and is stored as 2.
    m_videoPicInPic = mode != 0;
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("videoPicInPic"), mode);
    settings.endGroup();
}
