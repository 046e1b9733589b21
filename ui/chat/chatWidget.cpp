/*
 * Runs the panel's input, its received lines and the links in its history. A typed line becomes
 * one ChatRecord, which is written to a message for netmsg and also passed to appendLine; a
 * received line takes the same appendLine path once it has passed the permission and entry-time
 * checks. The history bulk replaces m_lines as a whole and is shown from its last page. Clicks in
 * the history arrive at onHotLink, which picks the action by the link's prefix. Deletions ask
 * first and test canDelete again when the answer comes. m_callAlertPending links reception, the
 * sound and the closing of the panel.
 */
#include "ui/chat/chatWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/translateToolbox.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/sounds.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString unescapedLinkText(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return text;
}

// Braces that are still percent-encoded in the id are turned back first, so guidFromString gets
// the braced form; an id that already has plain braces passes unchanged.
Guid guidFromLink(QString text)
{
    text.replace(QStringLiteral("%7B"), QStringLiteral("{"));
    text.replace(QStringLiteral("%7D"), QStringLiteral("}"));
    return guidFromString(text);
}

} // namespace

ChatWidget::ChatWidget(RoomApi* room, uint64_t ownUserId, ContentLookup hasContentItem, ConnectedTest isConnected,
    QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_room(room)
    , m_ownUserId(ownUserId)
    , m_hasContentItem(std::move(hasContentItem))
    , m_isConnected(std::move(isConnected))
{
    m_chatFont = QFont(QStringLiteral("Sans-serif"), 11);
    m_chatFont.setStyleHint(QFont::SansSerif);
    m_fontFamilyText = QStringLiteral("Sans-serif");
    m_fontSizeStyle = fontSizeStyleFor(m_chatFont);
    m_lastSaveFolder = QDir::homePath();
    // Without a room the entry time stays 0 and no call alert is pending.
    if (m_room) {
        m_entryTime = m_room->entryTime();
        m_callAlertPending = m_room->sessionKind() == SessionKindPrivateCall;
    }

    m_input = new Vedit(this, true);
    m_input->setAccessibleName(tr("Enter chat here"));
    m_input->setMinimumHeight(uiScaled(45, screen()));
    m_input->setAcceptRichText(false);
    m_input->setFont(m_chatFont);
    m_input->setContentsMargins(0, 0, 0, 0);
    // Enter in the box is what sends: the box reports it as a signal, and onSend reads the text
    // itself.
    connect(m_input, &Vedit::hitEnter, this, &ChatWidget::onSend);
    connect(m_input, &Vedit::startedTyping, this, &ChatWidget::onStartedTyping);

    m_toolbox = new TranslateSendSideToolbox(this, this);
    m_toolbox->hide();

    m_history = new ChatRecvText(this);
    m_history->setFrameShape(QFrame::NoFrame);
    // With its own link handling on, a QTextBrowser would try to load the clicked link in place of
    // the history. Switched off, it only reports anchorClicked, and onHotLink decides.
    m_history->setOpenLinks(false);
    m_history->setOpenExternalLinks(false);
    m_history->setAccessibleName(tr("Chat"));
    m_history->setReadOnly(true);
    m_history->setFont(m_chatFont);
    m_history->setStyleSheet(
        QStringLiteral("QTextEdit{background-color:rgb(250, 250, 250); border-top:1px solid gray;}"));
    connect(m_history, &QTextBrowser::anchorClicked, this, &ChatWidget::onHotLink);

    m_splitter = new QSplitter(Qt::Vertical, this);
    // Neither the history nor the input box can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(m_history);
    m_splitter->addWidget(m_input);
    // Extra height is shared 9 to 1 between the history and the input box.
    m_splitter->setStretchFactor(0, 9);
    m_splitter->setStretchFactor(1, 1);

    // The typing notice names other participants.
    m_typingLabel = plainLabel(QString(), this);
    m_typingLabel->setFont(sharedFont10pt());
    m_typingLabel->setStyleSheet(QStringLiteral("QLabel{color: #617D78;}"));
    // The timer is not single-shot; it fires once per notice because clearTyping stops it.
    m_typingTimer = new QTimer(this);
    connect(m_typingTimer, &QTimer::timeout, this, &ChatWidget::onTypingTimer);

    m_sound = std::make_unique<SoundPlayer>(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ostrelpalvek/Resources/mychat.wav"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_splitter, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 0, 0);
    bottom->addWidget(m_typingLabel, 1);
    outer->addLayout(top);
    outer->addLayout(bottom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
}

// m_toolbox is a QPointer, so it reads null if another parent has already deleted the box. A box
// that is still a child of the panel is left to QWidget, which deletes its children.
ChatWidget::~ChatWidget()
{
    // The chat tab may have put the tool box into a layout of its own; it must not outlive the panel.
    if (m_toolbox && m_toolbox->parent() != this)
        delete m_toolbox;
}

// Passes msg to whatever is connected to netmsg; it is neither deleted nor touched here
// afterwards, so callers must have finished writing it.
void ChatWidget::emitMessage(ObjMsg* msg)
{
    emit netmsg(msg, true);
}

void ChatWidget::showInfo(const QString& text)
{
    new VDialog(nullptr, nullptr, gProductName, text, window(), true);
}

void ChatWidget::refuseDelete()
{
    showInfo(tr("Sorry, you do not have permission to delete content in this room."));
}

// ---- Sending ----

void ChatWidget::onSend()
{
    if (!m_chatAllowed)
        return;
    m_toolbox->hideSendButton();
    QString text = m_input->toPlainText();
    // A hint on display is not typed text and must not be sent.
    if (text.isEmpty() || m_input->isHintShown())
        return;
    // Done before the length check, so the break counts: 4999 typed characters plus the break make
    // 5000 and pass, 5000 plus the break make 5001 and are refused.
    if (m_input->hasLeadingLineBreak()) {
        text.prepend(QLatin1Char('\n'));
        m_input->clearLeadingLineBreak();
    }
    if (text.size() > kChatMaxMessageChars) {
        showInfo(tr("Too many characters: %1.\nPlease limit your chat message to less than %2 characters.")
                     .arg(text.size())
                     .arg(kChatMaxMessageChars));
        return;
    }
    // A panel built without a connection test counts as connected.
    if (m_isConnected && !m_isConnected()) {
        // The room session would drop the line: keep it for a second try and say so.
        addErrorLine(tr("Your message was not sent because the room is not connected. It is still in the "
                        "input box; press Enter to try again."));
        return;
    }
    // One record serves both the room and the local history, so both get the same text, font and
    // time stamp.
    const ChatRecord line(ownName, text, m_chatFont.toString(), m_ownUserId, chatLanguage,
        uint32_t(QDateTime::currentSecsSinceEpoch()), ChatLineLanguage);
    auto* msg = new ObjMsg(OP_CHAT_LINE);
    line.write(*msg);
    emitMessage(msg);
    appendLine(line, false);
    if (gIsVessra)
        VLOG << "___uEvent50   ___ " << ownName << ": " << text;
    // Cleared only now: each refusal above returns earlier and leaves the typed text in the box.
    m_input->clear();
    m_history->scrollToEnd();
    // True from 10000 lines on (10000 > 9999). The flag keeps the following sends from raising the
    // same dialog again.
    if (lineCount() > kChatHistoryWarnLines - 1 && !m_historyFullWarned) {
        m_historyFullWarned = true;
        QString warning = tr("The chat history is full. Older entries will be discarded as new lines are added.");
        if (canDelete)
            warning += QLatin1Char(' ') + tr("Please save and clear chat.");
        showInfo(warning);
    }
}

void ChatWidget::onStartedTyping()
{
    auto* msg = new ObjMsg(OP_CHAT_TYPING);
    msg->writeString(ownName);
    emitMessage(msg);
}

// ---- Typing notices ----

void ChatWidget::showTyping(const QString& name)
{
    m_typingName = name;
    m_typingText = tr("%1 is typing a chat message").arg(name);
    m_typingLabel->setText(m_typingText);
    // A new notice replaces the name on display and starts the 60 seconds afresh, so the latest
    // typist gets the full time.
    m_typingTimer->stop();
    m_typingTimer->start(kChatTypingShowMs);
}

void ChatWidget::clearTyping()
{
    m_typingName.clear();
    m_typingText.clear();
    m_typingLabel->clear();
    m_typingTimer->stop();
}

void ChatWidget::onTypingTimer()
{
    clearTyping();
}

// ---- Receiving ----

void ChatWidget::addReceivedLine(const ChatRecord& line, bool notify)
{
    // Refused lines are dropped before they are stored, so they reach neither the pages nor the
    // sound.
    if (!m_room || !m_room->hasPermission(RoomPermission::RoomChat))
        return;
    // While a call alert is pending, the FullCallHistory permission decides whether older lines
    // may show. This can only switch the flag off; onRecvList is what sets it anew.
    if (m_callAlertPending && m_showAllHistory)
        m_showAllHistory = m_room->hasPermission(RoomPermission::FullCallHistory);
    // A line stamped in the very second of entry is kept: with entry at 1000, a line of 999 is
    // dropped and one of 1000 stays.
    if (!m_showAllHistory && line.m_time < m_entryTime)
        return;
    appendLine(line, false);
    // The kept copy: cut to the line bound.
    const ChatRecord& kept = m_lines.back();
    if (gIsVessra && (kept.m_kind == ChatLinePlain || kept.m_kind == ChatLineLanguage))
        VLOG << "___uEvent51   ___ " << kept.m_senderName << ": " << kept.m_text;
    // Somebody reading an earlier page is not pulled away by this scroll.
    if (isOnLastPage())
        m_history->scrollToEnd();
    // Any accepted line ends the notice, whoever it named.
    clearTyping();

    bool soundDue = notify;
    // A pending alert makes the sound due even when notify is false, unless call user 0 is this
    // user; then the alert is dropped and notify decides again.
    if (m_callAlertPending) {
        if (m_room->callUserId(0) == m_ownUserId) {
            m_callAlertPending = false;
            soundDue = notify;
        } else {
            soundDue = true;
        }
    }
    // Own lines make no sound and leave a pending alert in place for the next line from somebody
    // else. The alert is used up even when chatSoundOn is off.
    if (soundDue && line.m_senderId != m_ownUserId) {
        m_callAlertPending = false;
        if (chatSoundOn)
            playChatSound();
    }
}

void ChatWidget::cutToLineBound(ChatRecord& line)
{
    // The sizes are added up before and after only to tell whether anything was cut, for the log
    // line.
    const int before = line.m_text.size() + line.m_senderName.size() + line.m_language.size();
    for (QString* text : { &line.m_text, &line.m_senderName, &line.m_language }) {
        // Each text has the bound to itself: 20000 units in one text are kept whole. A longer one
        // is cut at 20000, or at 19999 when the last unit kept would be the first half of a pair.
        if (text->size() <= kChatMaxLineChars)
            continue;
        // Never half a surrogate pair.
        const int cut = text->at(kChatMaxLineChars - 1).isHighSurrogate() ? kChatMaxLineChars - 1 : kChatMaxLineChars;
        text->truncate(cut);
    }
    const int after = line.m_text.size() + line.m_senderName.size() + line.m_language.size();
    if (after < before)
        VLOG << QStringLiteral("Chat line from user %1 cut from %2 to %3 characters")
                    .arg(line.m_senderId)
                    .arg(before)
                    .arg(after);
}

void ChatWidget::playChatSound()
{
    // Counts requests, whether or not anything is heard.
    ++m_soundCount;
    m_sound->play();
}

// Replaces the whole history, so lines added earlier are gone unless the list holds them too.
void ChatWidget::onRecvList(const QList<ChatRecord>& lines, bool showAll)
{
    m_showAllHistory = showAll;
    m_lines.clear();
    resetHeaderState();
    m_history->clear();
    // Room for the whole list, an upper bound, since the entry-time filter may leave lines out.
    m_lines.reserve(size_t(lines.size()));
    for (const ChatRecord& line : lines) {
        if (showAll || line.m_time > m_entryTime) {
            m_lines.push_back(line);
            // The list is const, so the cut is made on the stored copy.
            cutToLineBound(m_lines.back());
        }
    }
    // Only the newest line of the bulk is logged, and it counts as own by its sender name, not by
    // its id.
    if (gIsVessra && showAll && !m_lines.empty()) {
        const ChatRecord& last = m_lines.back();
        if (last.m_kind == ChatLinePlain || last.m_kind == ChatLineLanguage) {
            if (last.m_senderName == ownName)
                VLOG << "___uEvent50   ___ " << ownName << ": " << last.m_text;
            else
                VLOG << "___uEvent51   ___ " << last.m_senderName << ": " << last.m_text;
        }
    }
    qCInfo(logCategoryChat).noquote() << " Chat lines = " << lines.size()
                                      << " in room(id=" << (m_room ? m_room->roomId() : 0) << ")";
    const int n = lineCount();
    // Rounds up to the page that holds the newest line: 1001 lines give (1001 + 499) / 500 = 3,
    // whose first line is (3 - 1) * 500 = 1000. Exactly 500 lines give page 1, and an empty
    // history also stands on page 1.
    m_currentPage = n == 0 ? 1 : (n + kChatPageLines - 1) / kChatPageLines;
    m_firstLine = (m_currentPage - 1) * kChatPageLines;
    updatePages();
    renderCurrentPage();
    clearTyping();
    if (!m_chatAllowed)
        m_input->hide();
}

void ChatWidget::addErrorLine(const QString& text)
{
    // Sender id 0 marks a line made by the panel itself; this method sends nothing to the room.
    const ChatRecord line(QStringLiteral("*error*"), text, m_chatFont.toString(), 0, chatLanguage,
        uint32_t(QDateTime::currentSecsSinceEpoch()), ChatLineLanguage);
    appendLine(line, true);
}

void ChatWidget::addTranslatedLine(const QString& text)
{
    const ChatRecord line(QStringLiteral("*translated*"), text, m_chatFont.toString(), 0, chatLanguage,
        uint32_t(QDateTime::currentSecsSinceEpoch()), ChatLineLanguage);
    appendLine(line, false);
}

void ChatWidget::setChatAllowed(bool allowed)
{
    // The flag is needed besides hiding the box, because onSend can still be called and tests it.
    m_chatAllowed = allowed;
    m_input->setVisible(allowed);
}

void ChatWidget::setAutoTranslate(bool on)
{
    m_autoTranslate = on;
    storeAutoTranslate(on);
}

// ---- Deleting ----

void ChatWidget::askDeleteHistory()
{
    if (!canDelete) {
        refuseDelete();
        return;
    }
    // The slot is named by string, so renaming onDeleteHistoryYes without changing this still
    // compiles, and the answer then goes nowhere.
    new VYesNoDialog(this, gProductName, tr("Delete chat history?"), SLOT(onDeleteHistoryYes()), nullptr, window());
}

void ChatWidget::onDeleteHistoryYes()
{
    // canDelete is a public field that may have changed while the question was open, so it is
    // tested again.
    if (!canDelete) {
        refuseDelete();
        return;
    }
    emitMessage(new ObjMsg(OP_CHAT_DELETE));
    if (gIsVessra)
        VLOG << "___uEvent52   ___ Chat history deleted";
    clearHistory();
}

// Clears this panel only; the message that deletes the room's history is sent by
// onDeleteHistoryYes.
void ChatWidget::clearHistory()
{
    m_lines.clear();
    m_history->clear();
    // Forgets the last sender, so the next line is not taken as a continuation of one that is
    // gone.
    m_lastSenderId = 0;
    updatePages();
}

// ---- Links ----

QString ChatWidget::decodedLinkText(const QUrl& url)
{
    // The panel's own links are written percent-encoded, so whatever the line held comes back unchanged.
    return QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
}

void ChatWidget::onHotLink(const QUrl& url)
{
    const QString whole = url.toString();
    // Web addresses are tested first and passed on undecoded, because decoding could change them:
    // %2F inside a query would become a real slash.
    if (whole.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || whole.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        openServerLink(url);
        return;
    }
    const QString link = decodedLinkText(url);
    if (link.startsWith(QLatin1String("delete_"))) {
        if (!canDelete) {
            refuseDelete();
            return;
        }
        // "delete_" is 7 characters long. The id is kept in a member because the dialog's slot
        // takes no argument.
        m_pendingDeleteId = link.mid(7);
        new VDialog(this, SLOT(onDeleteYes()), gProductName, tr("Delete message?"), window(), false, true, true);
        return;
    }
    if (link.startsWith(QLatin1String("translate_")) || link.startsWith(QLatin1String("speakit_"))) {
        const bool translate = link.startsWith(QLatin1String("translate_"));
        // "translate_" has 10 characters and "speakit_" 8. The rest splits at its first
        // underscore, so "translate_en_good_day" gives language "en" and text "good_day"; a
        // language code here must not contain an underscore.
        const QString rest = link.mid(translate ? 10 : 8);
        const int split = rest.indexOf(QLatin1Char('_'));
        const QString language = split < 0 ? rest : rest.left(split);
        const QString text = split < 0 ? QString() : unescapedLinkText(rest.mid(split + 1));
        if (translate)
            emit translateText(text, language, targetLanguage);
        else
            emit speakChat(text, language, targetLanguage);
        return;
    }
    // A link with none of the known prefixes is taken as the id of a recording to play.
    if (!canPlay) {
        showInfo(tr("Sorry, you do not have permission to play this recording"));
        return;
    }
    const Guid id = guidFromLink(link);
    // Ids that do not parse, or that the room's content does not hold, are ignored without a
    // message.
    if (!id.isNotNull() || !m_room || !m_hasContentItem || !m_hasContentItem(id))
        return;
    m_room->setRequestedItemId(id);
    m_room->setCurrentContent(id, 0, true);
}

void ChatWidget::onDeleteYes()
{
    if (!canDelete) {
        refuseDelete();
        return;
    }
    if (m_pendingDeleteId.isEmpty())
        return;
    const Guid id = guidFromLink(m_pendingDeleteId);
    // Cleared before the delete, so a second answer finds no id and does nothing.
    m_pendingDeleteId.clear();
    if (m_room && id.isNotNull())
        m_room->deleteItem(id, false);
}

// ---- Dictation ----

void ChatWidget::appendToInput(const QString& text)
{
    m_input->setFocus();
    // The hint goes before the emptiness test below, so it is not mistaken for typed text.
    m_input->clearHint();
    // The speech service's words go in as text, a new paragraph as append() would make.
    QTextCursor cursor(m_input->document());
    cursor.movePosition(QTextCursor::End);
    // Into an empty box "world" goes as it is; after "hello" it starts a second line.
    if (!m_input->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    // Moves the visible cursor to the end as well, so typing goes on after the dictated words.
    m_input->setTextCursor(cursor);
}

void ChatWidget::onDictationResult(bool ok)
{
    if (m_toolbox)
        m_toolbox->onDictationResult(ok);
}

void ChatWidget::toggleDictation()
{
    // Flipped before the signal, so a receiver that asks isDictating() gets the new state.
    m_dictating = !m_dictating;
    emit autoRecordSignal(m_dictating);
}

// ---- Qt overrides ----

void ChatWidget::paintEvent(QPaintEvent*) { }

void ChatWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_history->ensureCursorVisible();
}

void ChatWidget::closeEvent(QCloseEvent* event)
{
    // Closing arms the alert again, whatever the session kind, so a later line from somebody else
    // can sound even without notify.
    m_callAlertPending = true;
    emit chatClosed();
    QWidget::closeEvent(event);
}
