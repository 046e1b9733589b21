// The client's end of the support channel: the user's own log upload, and a support agent's requests
// (OP_SUPPORT_AGENT_REQUEST), asked of the user and answered with OP_SUPPORT_AGENT_RESPONSE.
#include "app/qClientManager.h"

#include "app/recoverDialog.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "ui/foundation/vDialog.h"

namespace {

// Support request types.
constexpr int kUploadLogsRequest = 1;
constexpr int kStartAudioLoggingRequest = 2;
constexpr int kStopAudioLoggingRequest = 3;
constexpr int kEnvironmentRequest = 4;
constexpr int kQuestionRequest = 6;

} // namespace

// ---- The upload ----

RecoverDialog* QClientManager::ensureRecoverDialog()
{
    // Made on first use and then kept, so the connection exists once and each upload message is
    // forwarded once. Later calls reuse the dialog with the client GUID it was built with.
    if (!m_recoverDialog) {
        m_recoverDialog = new RecoverDialog(clientGuid(), this);
        connect(m_recoverDialog, &RecoverDialog::mgrMsg, this, &QClientManager::forwardToMgtSvr);
    }
    return m_recoverDialog;
}

// Fills the dialog from the user's own account without showing it. A message that is not empty
// also makes prepareUpload() send at once, which is how an agent's request runs; an empty one
// waits for the user to press Send.
void QClientManager::onUploadLogfiles(const QString& message)
{
    RecoverDialog* dialog = ensureRecoverDialog();
    const BuddyItem* own = ownAccountItem();
    dialog->prepareUpload(own->text(), own->email(), sessionGuid(), userId(), own->telephone(), message);
}

void QClientManager::onUploadLogfiles()
{
    onUploadLogfiles(QString());
    // The call above has made the dialog if it was missing, so the pointer can be used here
    // without a test.
    m_recoverDialog->show();
    m_recoverDialog->raise();
    m_recoverDialog->activateWindow();
}

void QClientManager::onUploadCab(ObjMsg* msg)
{
    MgrModel::onUploadCab(msg);
    if (m_recoverDialog)
        m_recoverDialog->uploadFinished();
}

// ---- Support agents' requests ----

void QClientManager::onSupportAgentRequest(uint64_t roomId, const QString& reference, const QString& agentName,
    uint16_t type, const QString& title, const QString& question)
{
    MgrModel::onSupportAgentRequest(roomId, reference, agentName, type, title, question);
    // A request still open is answered No (with its own fields) before this one is stored.
    if (m_supportRequestDialog)
        m_supportRequestDialog->close();
    if (m_supportQuestionDialog)
        m_supportQuestionDialog->close();
    // These must be stored after the two closes: answerSupportRequest() reads the fields and then
    // clears them, so storing earlier would answer the old request with the new reference and wipe
    // the new request.
    m_supportRoomId = roomId;
    m_supportRequestRef = reference;
    m_supportAgentName = agentName;
    m_supportRequestType = type;

    // A question has its own dialog and its own pointer, since its answer is text and not Yes or
    // No. The return keeps the second dialog below from opening as well.
    if (type == kQuestionRequest) {
        VLOG << "Support agent question - " << question;
        m_supportQuestionDialog = new VQuestionDialog(this, title, question, this);
        connect(m_supportQuestionDialog, &VQuestionDialog::qdlgClosed, this,
            &QClientManager::onSupportAgentQuestionResponse);
        return;
    }
    QString text = tr("Support request from %1").arg(m_supportAgentName) + QStringLiteral(" -\n");
    switch (type) {
    case kUploadLogsRequest:
        text += tr("Upload logfiles?");
        break;
    case kStartAudioLoggingRequest:
        text += tr("Start logging detailed audio information?");
        break;
    case kStopAudioLoggingRequest:
        text += tr("Stop logging detailed audio information?");
        break;
    case kEnvironmentRequest:
        text += tr("Collect environment details?");
        break;
    // A type without a case, such as 5, is still put to the user, with only the heading line. Yes
    // then answers 1 with no details.
    default:
        break;
    }
    // SLOT() names are matched as text at run time, so renaming either slot compiles without an
    // error here but breaks the connection.
    m_supportRequestDialog = new VYesNoDialog(
        this, gProductName, text, SLOT(onSupportAgentRequestYes()), SLOT(onSupportAgentRequestNo()), this);
    connect(m_supportRequestDialog, &VYesNoDialog::dlgClosed, this, &QClientManager::onSupportAgentDlgClosed);
}

void QClientManager::onSupportAgentRequestYes()
{
    // An accepted dialog closes without dlgClosed(): the pointer goes here.
    m_supportRequestDialog = nullptr;
    QStringList keys;
    QStringList values;
    switch (m_supportRequestType) {
    case kUploadLogsRequest:
        VLOG << "Gather logfiles";
        // The text is never empty, so the upload starts without a press of Send. The answer 1
        // below tells the agent that the user agreed, not that the upload arrived.
        onUploadLogfiles(QStringLiteral("Support request from ") + m_supportAgentName);
        break;
    case kStartAudioLoggingRequest:
        VLOG << "Start logging detailed audio information";
        m_detailedAudioLogging = true;
        break;
    case kStopAudioLoggingRequest:
        VLOG << "Stop logging detailed audio information";
        m_detailedAudioLogging = false;
        break;
    case kEnvironmentRequest:
        VLOG << "Collect client environment details";
        // Keys and values are parallel lists, so every key needs its value at the same position.
        // User 42 in room 7 gives the keys "42", "lost mgr" and "Room 7".
        keys << QString::number(userId());
        values << ownAccount().supportSummary();
        keys << QStringLiteral("lost mgr");
        values << QString::number(lostConnectionCount());
        // The room pair is added only for a room ID other than 0 whose summary can be had;
        // otherwise the answer carries just the two pairs above.
        if (QString summary; m_supportRoomId && roomConnectionSummary(m_supportRoomId, &summary)) {
            keys << QStringLiteral("Room ") + QString::number(m_supportRoomId);
            values << summary;
        }
        break;
    default:
        break;
    }
    answerSupportRequest(1, keys, values);
}

void QClientManager::onSupportAgentRequestNo()
{
    m_supportRequestDialog = nullptr;
    answerSupportRequest(0, QStringList(), QStringList());
}

// Only drops the pointer. The answers are sent by the Yes and No slots, so nothing is sent from
// here.
void QClientManager::onSupportAgentDlgClosed()
{
    m_supportRequestDialog = nullptr;
}

void QClientManager::onSupportAgentQuestionResponse(const QString& text, bool ok)
{
    m_supportQuestionDialog = nullptr;
    // Confirming an empty field counts as a refusal, the same as cancelling, so an answer of 1
    // always carries a text.
    if (ok && !text.isEmpty())
        answerSupportRequest(1, { QStringLiteral("Response") }, { text });
    else
        answerSupportRequest(0, QStringList(), QStringList());
}

void QClientManager::answerSupportRequest(uint8_t answer, const QStringList& keys, const QStringList& values)
{
    sendSupportAgentResponse(
        m_supportRequestRef, m_supportRoomId, answer, uint16_t(m_supportRequestType), keys, values);
    // Cleared only after sending, as the call above needs all the fields. This allows one answer
    // for each stored request: a second call would send an empty reference with type 0.
    m_supportRoomId = 0;
    m_supportRequestRef.clear();
    m_supportAgentName.clear();
    m_supportRequestType = 0;
}
