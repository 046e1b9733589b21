// The main window's translation services: the speech thread, the providers' keys and their renewal, the
// language lists, and the speech thread's answers turned into chat lines and usage reports. Provider
// replies are outside input: every member is checked for its type before it is used. Keys are never
// logged. GUI thread only.
#include "app/palvek.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/serverTexts.h"
#include "base/vthreadMsg.h"
#include "protocol/opcodes.h"
#include "store/jsonText.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/speechThread.h"
#include "ui/room/roomWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <limits>

namespace {

// Provider numbers as they arrive in onTextTranslationProvider. They go to the speech thread with
// each request and are compared again with the provider in its answer, so a changed value must
// change on both sides.
constexpr int kProviderSpeechServer = 0;
constexpr int kProviderPortal = 1;
constexpr int kProviderMicrosoft = 2;
constexpr int kProviderGoogle = 3;
// What a request asks for. The same number is compared with the operation of the record that comes
// back, which decides how onTranslationReply reads the JSON.
constexpr int kKindTranslate = 1;
constexpr int kKindTtsLanguages = 3;
constexpr int kKindAsrLanguages = 4;
constexpr int kKindTranslateLanguages = 5;
constexpr int64_t kSpeechThreadStopWaitMs = 5000;
// Text in a provider's error message that stands in front of the JSON body; translationErrorLine
// cuts there.
const char kJsonMarker[] = "json returned:";

// Null for an unknown number, on which the caller logs nothing.
const char* providerLogLine(int provider)
{
    switch (provider) {
    case kProviderSpeechServer:
        return "text translation provider is SpeechTrans";
    case kProviderPortal:
        return "text translation provider is zodezod";
    case kProviderMicrosoft:
        return "text translation provider is MicrosoftAPI";
    case kProviderGoogle:
        return "text translation provider is GoogleAPI";
    default:
        return nullptr;
    }
}

ChatWidget* roomChat(RoomWidget* room)
{
    return room ? room->chatPanel() : nullptr;
}

void addChatError(RoomWidget* room, const QString& text)
{
    if (ChatWidget* chat = roomChat(room))
        chat->addErrorLine(text);
}

// The room must not be null; both callers look it up and test it first.
void deliverTranslation(RoomWidget* room, const QString& text)
{
    room->onTranslationResult(text);
}

// The first element of an array member of the object, as an object (empty when anything is missing).
QJsonObject firstObjectOf(const QJsonObject& object, const char* member)
{
    const QJsonArray array = object.value(QLatin1String(member)).toArray();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

} // namespace

void Palvek::ensureSpeechThread()
{
    if (m_speechThread)
        return;
    // Replies go through the session's relay: a thread left running at exit never posts into a window
    // that is gone.
    m_speechThread = new SpeechThread(relay());
    m_speechThread->start();
}

// Ends the thread, blocking for up to five seconds. The member is cleared first, so a second call
// does nothing and requestSpeechTranslation drops new work. The object is released only after the
// thread has ended, because a thread that still runs goes on using it.
void Palvek::stopSpeechThread()
{
    SpeechThread* thread = m_speechThread;
    m_speechThread = nullptr;
    if (!thread)
        return;
    if (thread->waitForEnd(kSpeechThreadStopWaitMs))
        thread->release();
    else
        VLOG << "The speech thread did not finish; it is left running.";
}

// Asks the server for a key for the room. The thread is started beforehand, since
// requestSpeechTranslation silently drops requests while there is none.
void Palvek::startSpeechTranslation(uint64_t roomId)
{
    ensureSpeechThread();
    ObjMsg* msg = newSessionMsg(OP_GET_SPEECH_KEY);
    msg->writeU64(roomId);
    msg->writeU8(1);
    send(msg);
}

void Palvek::requestTranslationLanguages()
{
    VLOG << "requesting list of langs from zodezod";
    ObjMsg* msg = newSessionMsg(OP_GET_TEXT_TRANS_LANGS);
    msg->writeString(language());
    send(msg);
}

// Packs one request for the speech thread. The values carry no names, so their order here is the
// contract with the thread. The room id crosses as a signed number, and the reply handlers cast
// the record's tag back to unsigned to find the room.
void Palvek::requestSpeechTranslation(const QString& text, const QString& second, const QString& third,
    const QByteArray& bytes, uint64_t roomId, int kind, const QString& key, int provider)
{
    if (!m_speechThread)
        return;
    auto* msg = new VThreadMsg(SpeechThread::kMsgRequest, nullptr);
    msg->append(VVariant(int32_t(kind)));
    msg->append(VVariant(text));
    msg->append(VVariant(second));
    msg->append(VVariant(third));
    msg->append(VVariant(bytes));
    msg->append(VVariant(int64_t(roomId)));
    msg->append(VVariant(key));
    msg->append(VVariant(int32_t(provider)));
    m_speechThread->postMsg(msg);
}

// Starts or restarts the room's one renewal timer. The timer is a child of the room, so it goes
// with it.
void Palvek::armTokenRenewal(RoomWidget* room, int64_t delayMs)
{
    RoomWindowState& state = roomState(room);
    if (!state.renewalTimer) {
        state.renewalTimer = new QTimer(room);
        state.renewalTimer->setSingleShot(true);
    }
    QTimer* timer = state.renewalTimer;
    // Removes the connection of an earlier call. Without this, a timer armed twice would run both
    // handlers on one timeout.
    timer->disconnect(this);
    // A Qt timer holds at most INT_MAX milliseconds (about 24.8 days): a later renewal is re-armed in steps.
    const int64_t step = std::min<int64_t>(delayMs, std::numeric_limits<int>::max());
    // For 30 days, 2592000000 ms, the first step is 2147483647 ms and the rest 444516353 ms, which
    // the handler arms next. For shorter delays the rest is 0 and the handler asks for the new
    // key.
    const int64_t rest = delayMs - step;
    QPointer<RoomWidget> guarded(room);
    connect(timer, &QTimer::timeout, this, [this, guarded, rest] {
        if (!guarded)
            return;
        if (rest > 0)
            armTokenRenewal(guarded, rest);
        else
            QMetaObject::invokeMethod(guarded, "getNewText2TextToken");
    });
    timer->start(int(step));
}

// Takes the provider and key the server chose for a room, hands them to the room's window, keeps
// what this side needs, and asks the speech thread for language lists. The portal provider needs
// no request from here.
void Palvek::onTextTranslationProvider(
    const QString& key, uint64_t roomId, const QDateTime& expiry, uint8_t valid, uint8_t provider)
{
    RoomWidget* room = findRoomWindow(roomId);
    if (!room)
        return;
    RoomWindowState& state = roomState(room);
    state.translationProvider = provider;
    // The window sends its own text requests with the provider and key it is given.
    room->setTextTranslationProvider(provider, key);
    const char* line = providerLogLine(provider);
    if (line && !m_translationProviderLogged)
        VLOG << line;
    // With this provider one key serves speech input, text and speech output, and three language
    // lists are requested, one request each.
    if (provider == kProviderSpeechServer) {
        state.speechKey = key;
        state.textKey = key;
        state.speechOutputKey = key;
        for (int kind : { kKindAsrLanguages, kKindTranslateLanguages, kKindTtsLanguages })
            requestSpeechTranslation(QString(), QString(), QString(), QByteArray(), roomId, kind, key, provider);
    } else if ((provider == kProviderMicrosoft || provider == kProviderGoogle) && valid == 1) {
        state.textKey = key;
        state.keyExpiry = expiry;
        // The renewal runs kRenewBeforeExpiryMs before the key expires. An invalid expiry makes
        // msecsTo return 0, so the delay is negative and no timer starts.
        const int64_t delay = QDateTime::currentDateTimeUtc().msecsTo(expiry) - kRenewBeforeExpiryMs;
        if (delay >= 0)
            armTokenRenewal(room, delay);
        // The text language list belongs to the main window, not to one room, so it is fetched
        // only while it is still empty.
        if (textTranslationLanguages().isEmpty())
            requestSpeechTranslation(
                QString(), QString(), QString(), QByteArray(), roomId, kKindTranslateLanguages, key, provider);
    }
    // Set after the first answer for an open room, so the provider line appears in the log once
    // and not at each renewal.
    m_translationProviderLogged = true;
}

// Carries results as well as errors: code 0 means that text is the translation, another code
// becomes an error line in the room's chat.
void Palvek::onTranslationError(uint64_t roomId, uint16_t code, const QString& text)
{
    RoomWidget* room = findRoomWindow(roomId);
    if (!room)
        return;
    if (code == 0)
        deliverTranslation(room, text);
    else
        addChatError(room, tr("Translation Error:") + QLatin1Char(' ') + errorText(code));
}

// Reports one request to the server. The order and widths of the writes are the message's format.
// A text of 70000 characters is reported as 65535, because a plain cast to 16 bits would give
// 4464, and a negative time as 0, because it would turn into a huge unsigned number.
void Palvek::sendTextToTextUsage(const SpeechRequest& record, uint8_t result, const QString& error)
{
    ObjMsg* msg = newSessionMsg(OP_TEXT_TO_TEXT_USAGE);
    msg->writeU64(uint64_t(record.tag));
    msg->writeU16(uint16_t(record.provider));
    msg->writeU8(0);
    msg->writeU16(uint16_t(std::min<int>(record.text.size(), std::numeric_limits<uint16_t>::max())));
    msg->writeString(record.fromLanguage);
    msg->writeString(record.toLanguage);
    msg->writeU8(result);
    msg->writeString(error);
    msg->writeU8(uint8_t(record.operation));
    msg->writeU64(uint64_t(std::max<int64_t>(record.time, 0)));
    send(msg);
}

// Handles a finished request and owns the record, which is freed on each return. Usage is reported
// before the room is tested, so a translation whose room has closed meanwhile is still counted.
void Palvek::onTranslationReply(SpeechRequest* record)
{
    if (!record)
        return;
    const std::unique_ptr<SpeechRequest> owned(record);
    RoomWidget* room = findRoomWindow(uint64_t(record->tag));
    sendTextToTextUsage(*record, 0, QString());
    if (!room)
        return;
    const QJsonDocument reply = parsedJson(record->result.toUtf8());
    const int provider = record->provider;
    const int kind = record->operation;
    if (provider != kProviderGoogle && provider != kProviderMicrosoft) {
        VLOG << "unimplemented translation provider--error";
        return;
    }
    if (kind == kKindTranslate) {
        QString text;
        // Google nests the text as {"data":{"translations":[{"translatedText":"Hallo"}]}},
        // Microsoft as [{"translations":[{"text":"Hallo"}]}]. Qt's conversions give empty values
        // for a missing member or a wrong type, so a malformed reply ends as an empty text.
        if (provider == kProviderGoogle) {
            const QJsonObject data = reply.object().value(QLatin1String("data")).toObject();
            text = firstObjectOf(data, "translations").value(QLatin1String("translatedText")).toString();
        } else {
            const QJsonArray top = reply.array();
            const QJsonObject first = top.isEmpty() ? QJsonObject() : top.first().toObject();
            text = firstObjectOf(first, "translations").value(QLatin1String("text")).toString();
        }
        deliverTranslation(room, text);
        return;
    }
    if (kind != kKindTranslateLanguages)
        return;
    // Maps language codes to display names. Google sends a list of objects and an entry without a
    // code is skipped; Microsoft sends an object keyed by code, such as
    // "de":{"nativeName":"Deutsch"}.
    QMap<QString, QString> languages;
    if (provider == kProviderGoogle) {
        const QJsonArray list
            = reply.object().value(QLatin1String("data")).toObject().value(QLatin1String("languages")).toArray();
        for (const QJsonValue& entry : list) {
            const QJsonObject language = entry.toObject();
            const QString code = language.value(QLatin1String("language")).toString();
            if (!code.isEmpty())
                languages.insert(code, language.value(QLatin1String("name")).toString());
        }
    } else {
        const QJsonObject dictionary = reply.object().value(QLatin1String("dictionary")).toObject();
        for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it)
            languages.insert(it.key(), it.value().toObject().value(QLatin1String("nativeName")).toString());
    }
    // The list is stored before the room is told to refresh its chat language.
    setTextTranslationLanguages(languages);
    QMetaObject::invokeMethod(room, "updateChatLanguage");
}

// Builds the chat line for a failed request. Microsoft's message is taken out of the JSON after
// the marker; when there is no marker or no message, the whole error text is shown.
QString Palvek::translationErrorLine(int provider, const QString& error)
{
    const QString head = tr("Translation Error:") + QLatin1Char(' ');
    if (provider != kProviderMicrosoft)
        return head + tr("unimplemented");
    QString detail;
    const int at = error.indexOf(QLatin1String(kJsonMarker));
    if (at >= 0) {
        // sizeof counts the closing zero, hence the - 1: the marker has 14 characters, so with the
        // marker at position 9 the JSON is read from position 23.
        const QJsonDocument json = parsedJson(error.mid(at + int(sizeof(kJsonMarker)) - 1).trimmed().toUtf8());
        detail = json.object().value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
    }
    return head + (detail.isEmpty() ? error : detail);
}

// The counterpart of onTranslationReply: it owns the record too, and reports usage, here with
// result 2 and the error text, whether or not the room is still open.
void Palvek::onTranslationFailed(SpeechRequest* record)
{
    if (!record)
        return;
    const std::unique_ptr<SpeechRequest> owned(record);
    RoomWidget* room = findRoomWindow(uint64_t(record->tag));
    sendTextToTextUsage(*record, 2, record->error);
    if (ChatWidget* chat = roomChat(room))
        chat->onDictationResult(false);
    VLOG << "Text translation Error:" << record->error;
    // Recognition failures are told apart by a word in the error text, so they get their own chat
    // line instead of the provider's message.
    if (record->error.contains(QLatin1String("recognized"))) {
        if (room)
            addChatError(room, tr("Speech not recognized"));
        return;
    }
    if (room)
        addChatError(room, translationErrorLine(record->provider, record->error));
    VLOG << "Error encountered with translation request:" << record->error;
}

void Palvek::onChatLanguageChanged()
{
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->updateChatLanguage();
}
