// The room window's chat: the chat tab with its chat and questions panes, what the chat panel sends
// (with the assistant copy and the invitation of an empty two-person room), the translation of received
// lines through the manager server or the speech thread, the chat language, and the alerts of chat and
// question notices. GUI thread only.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "engine/vEngine.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/speechTransMgr.h"
#include "ui/chat/translateToolbox.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/callStatusStrip.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomChatTab.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QStandardItem>

namespace {

// Runs the chat from the panel to the network and back. Lines typed in the panel pass through
// sendChatMessage; received ones go through onChatLine or, in bulk, onChatBulk into the panel and
// then to badges, pop-ups and the toolbar. Chat and questions share one tab, so showing one pane
// updates the buttons of both. A toolbar entry that is not configured may appear for a while,
// marked transient, when something arrives. The count of unread chats is kept nowhere but in the
// badge of the chat button.
const char kChatToastPicture[] = ":sharedWidgets/images/room/chat_v2.png";

// The name up to its first blank; the whole name when it has none or starts with one.
QString firstWord(const QString& name)
{
    const int blank = name.indexOf(QLatin1Char(' '));
    // "Ann Lee" gives "Ann". A blank at position 0, or none (-1), returns the whole name, so the
    // result is never empty for a name that is not.
    return blank > 0 ? name.left(blank) : name;
}

// The text without its first word (up to and including the first blank), unless it starts with a
// blank or has none.
QString withoutFirstWord(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    // "Ann how are you" gives "how are you"; the blank itself is dropped as well.
    return blank > 0 ? text.mid(blank + 1) : text;
}

} // namespace

// ---- The chat tab ----

void RoomWidget::buildChatTab()
{
    m_chatTab = new RoomTab(this);
    m_chatTab->setContentsMargins(0, 0, 0, 0);
    m_chatTab->hide();
    m_questionMgr = new QuestionMgr(m_chatTab, this, questionsModel());
    m_questionMgr->setOwnName(userName());
    m_questionMgr->setOwnUserId(ownUserId());
    // The panel gets callbacks, not values, for content and connection, so it sees the room's
    // state at the moment it asks. They capture this, so the panel must not outlive the window.
    m_chatPanel = new ChatWidget(
        this, ownUserId(), [this](const Guid& id) { return hasContentItem(id); }, [this] { return roomConnected(); },
        m_chatTab);
    m_chatPanel->ownName = userName();
    connect(m_chatPanel, &ChatWidget::netmsg, this, &RoomWidget::sendChatMessage);
    // Queued: the panel asks while it renders a line, and an answer given at once (an error line) would
    // add a line to the panel in the middle of that.
    connect(m_chatPanel, &ChatWidget::translateText, this, &RoomWidget::onTranslateText, Qt::QueuedConnection);
    connect(m_chatPanel, &ChatWidget::clearChatAlert, this, &RoomWidget::onClearChatAlert);
    connect(m_chatPanel, &ChatWidget::pageCountChanged, this, &RoomWidget::onPageCountChanged);
    m_chatPanel->setMinimumHeight(100);
    const UserPrefs& prefs = userPrefs();
    m_chatPanel->setDisplayOptions(prefs.showChatTimes, prefs.times24HrFormat, prefs.dateDMYformat,
        prefs.nameOnEveryChatLine, prefs.chatAllOnOneLine);
    // Both panes have been created with the tab as parent by the time setupUi runs, so keep this
    // order.
    m_chatTab->setupUi();
    m_roomTab = m_chatTab;
    // Nothing is shown before the room's permissions say what may be.
    m_chatTab->setPanelsShown(false, false);
    // Comes after the panel is created: without a panel the method would only store the language
    // code.
    updateChatLanguage();
}

void RoomWidget::applyChatPermissions()
{
    if (!m_chatTab)
        return;
    const bool chat = hasPermission(RoomPermission::RoomChat);
    // Translation needs the chat permission as well as its own, while the questions pane opens
    // with either of its two permissions.
    m_chatPanel->setTranslationEnabled(chat && hasPermission(RoomPermission::ChatTranslation));
    m_chatTab->setPanelsShown(
        chat, hasPermission(RoomPermission::ViewAllQuestions) || hasPermission(RoomPermission::AddQuestions));
}

bool RoomWidget::chatWindowActive() const
{
    return isActiveWindow();
}

bool RoomWidget::chatWindowMinimized() const
{
    return isMinimized();
}

int RoomWidget::unreadChats() const
{
    return m_chatButton ? m_chatButton->cornerBadge().count : 0;
}

void RoomWidget::onClearChatAlert()
{
    if (m_chatButton && m_chatButton->cornerBadge().count > 0)
        m_chatButton->setCornerCount(0);
}

void RoomWidget::onPageCountChanged()
{
    if (m_chatTab)
        m_chatTab->onPageCountChanged();
}

void RoomWidget::bringToFront()
{
    if (chatWindowActive())
        return;
    // showNormal() would shrink a maximized window, so that state is kept on its own path.
    if (isMaximized())
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
}

// ---- Panes ----

void RoomWidget::onChatButton()
{
    if (!m_chatTab)
        return;
    // Visibility is tested relative to this window, so a minimized window does not make the pane
    // count as closed. Both tests are needed: with the tab open on questions the chat panel is
    // hidden, and the click switches to chat instead of closing the tab.
    if (m_chatPanel->isVisibleTo(this) && m_chatTab->isVisibleTo(this)) {
        m_chatButton->setChecked(false);
        m_chatTab->hide();
        m_chatAct->setChecked(false);
        m_chatButton->setToolTip(tr("Show chat"));
        // An entry that appeared only because a line arrived leaves the toolbar again when the
        // user closes the chat.
        if (!m_toolbarConfig.flag(ToolbarConfig::Chat) && m_toolbarConfig.transient(ToolbarConfig::TransientChat)) {
            m_toolbarConfig.setTransient(ToolbarConfig::TransientChat, false);
            m_chatAct->setVisible(false);
        }
        relayout();
        return;
    }
    // Only opening needs a connection; an open chat can be closed while the link is down.
    if (!roomConnected())
        return;
    m_chatTab->show();
    m_chatTab->onChatTab();
    m_chatAct->setChecked(true);
    m_chatButton->setChecked(true);
    m_questionsButton->setChecked(false);
    m_chatButton->setToolTip(tr("Hide chat"));
    m_questionsButton->setToolTip(tr("Show question manager"));
    m_questionsAct->setChecked(false);
    onClearChatAlert();
    relayout();
}

void RoomWidget::onQmgrButton()
{
    if (!m_chatTab)
        return;
    if (m_questionMgr->isVisibleTo(this) && m_chatTab->isVisibleTo(this)) {
        m_chatTab->hide();
        m_questionsButton->setChecked(false);
        m_questionsAct->setChecked(false);
        m_questionsButton->setToolTip(tr("Show question manager"));
        if (!m_toolbarConfig.flag(ToolbarConfig::Questions)
            && m_toolbarConfig.transient(ToolbarConfig::TransientQuestions))
            m_toolbarConfig.setTransient(ToolbarConfig::TransientQuestions, false);
    } else if (roomConnected()) {
        m_chatTab->onQuestionTab();
        m_chatTab->show();
        m_chatButton->setChecked(false);
        m_questionsButton->setChecked(true);
        m_questionsAct->setChecked(true);
        m_questionsButton->setToolTip(tr("Hide question manager"));
        // Opening the pane marks the questions as read only for users who may see all of them.
        if (hasPermission(RoomPermission::ViewAllQuestions))
            m_questionMgr->setUnreadCount(0);
        m_chatButton->setToolTip(tr("Show chat"));
        m_chatAct->setChecked(false);
    } else {
        // Nothing was opened or closed, so the unseen questions are not cleared and no new layout
        // is made.
        return;
    }
    clearUnseenQuestions();
    relayout();
}

// ---- Sending ----

void RoomWidget::sendChatMessage(ObjMsg* message, bool flag)
{
    if (!message)
        return;
    const bool line = message->opcode() == OP_CHAT_LINE;
    // The assistant copy leaves before the line it copies.
    if (line && (textAssistantOn() || imageAssistantOn())) {
        // The text is read back from the outgoing message itself, so the message is finalized and
        // its payload rewound first. If the read fails or the text is empty, no copy is made, but
        // the line is still sent.
        message->finalize();
        message->rewindPayload();
        ChatRecord record;
        // With both assistants on the image assistant gets the copy, and only that one.
        if (record.read(*message) && !record.m_text.isEmpty())
            sendAssistantCopy(imageAssistantOn() ? kAssistantImage : 0, record.m_text);
    }
    // The first line in an empty two-person room invites the other participant.
    if (line && userCount() == 1 && sessionKind() == SessionKindPrivateCall && hasPermission(RoomPermission::Invite))
        inviteOtherUsers(false, flag);
    // The room session drops it while the room link is down.
    send(message, SendFlag::Request, SendStream::None);
}

void RoomWidget::sendAssistantCopy(int kind, const QString& text)
{
    // Kinds 0 and 1 take the same path; a kind that is neither of these nor kAssistantImage sends
    // nothing.
    if (kind == 0 || kind == 1)
        sendChatCopy(text);
    else if (kind == kAssistantImage)
        sendChatCopy2(text);
}

// ---- Translation ----

void RoomWidget::setTextTranslationProvider(int provider, const QString& key)
{
    m_translationProvider = provider;
    m_translationKey = key;
}

void RoomWidget::onTranslateText(QString text, QString source, QString target)
{
    MgrModel* model = managerModel();
    // An empty language list is treated like a missing manager: the user gets an error line and no
    // request is made.
    if (!model || model->textTranslationLanguages().isEmpty()) {
        m_chatPanel->addErrorLine(tr("Translation servers are not available right now."));
        return;
    }
    if (m_translationProvider == ProviderManagerServer) {
        auto* msg = new ObjMsg(OP_TEXT_TRANSLATION_REQUEST);
        // These writes fix the layout of the request: session, user, a 16-bit zero, room, then
        // text, source and target. The three strings have the same type, so swapping them would go
        // unnoticed by the compiler.
        msg->writeGuid(model->sessionGuid());
        msg->writeU64(ownUserId());
        msg->writeU16(0);
        msg->writeU64(roomId());
        msg->writeString(text);
        msg->writeString(source);
        msg->writeString(target);
        model->send(msg);
        return;
    }
    // Every other provider goes through the host, with the key and provider number last set by
    // setTextTranslationProvider.
    if (host())
        host()->requestSpeechTranslation(
            text, source, target, QByteArray(), roomId(), SpeechOpTranslate, m_translationKey, m_translationProvider);
}

void RoomWidget::onTranslationResult(QString text)
{
    countTextTranslation();
    m_chatPanel->addTranslatedLine(text);
}

void RoomWidget::updateChatLanguage()
{
    // The manager's language, or "en" without a manager, is only the default. "zh_zho" becomes
    // "zh-TW" and "zh-cn" becomes "zh", other codes stay, and a language stored in the settings
    // replaces the result, as it is.
    QString code = managerModel() ? managerModel()->language() : QStringLiteral("en");
    if (code == QLatin1String("zh_zho"))
        code = QStringLiteral("zh-TW");
    else if (code == QLatin1String("zh-cn"))
        code = QStringLiteral("zh");
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        store.beginGroup(QStringLiteral("Settings"));
        code = store.value(QStringLiteral("ChatLanguageCode"), code).toString();
    }
    m_chatLanguageCode = code;
    if (!m_chatPanel)
        return;
    // Both languages are set to the same code, which replaces whatever the panel had before.
    m_chatPanel->chatLanguage = code;
    m_chatPanel->targetLanguage = code;
    if (TranslateSendSideToolbox* toolbox = m_chatPanel->toolbox()) {
        if (QPushButton* button = toolbox->languageButton()) {
            button->setText(m_chatPanel->chatLanguage.toUpper());
            // The longer codes need a wider button: "zh-TW" has 5 characters and gets 50, "en" has
            // 2 and gets 30, each scaled for the screen.
            button->setFixedSize(uiScaled(code.size() > 3 ? 50 : 30, screen()), uiScaled(30, screen()));
        }
    }
}

// ---- Chat notices ----

void RoomWidget::onChatBulk(const QList<ChatRecord>& records)
{
    if (!m_chatPanel)
        return;
    if (m_chatButton)
        m_chatButton->setCornerCount(0);
    QElapsedTimer timer;
    timer.start();
    // Automatic translation is off while the old lines are added, so loading the history does not
    // ask for a translation of each line. The user's own setting is put back afterwards.
    const bool wasAuto = m_chatPanel->autoTranslate();
    m_chatPanel->setAutoTranslateFlag(false);
    // Only a private call without the full history permission gets the restricted list.
    const bool showAll = sessionKind() != SessionKindPrivateCall || hasPermission(RoomPermission::FullCallHistory);
    m_chatPanel->onRecvList(records, showAll);
    m_chatPanel->setAutoTranslateFlag(wasAuto);
    // Stays set until onChatHistoryComplete; until then onChatLine adds its lines without
    // automatic translation too.
    m_historyLoading = true;
    QString line = QStringLiteral("Chat UI Load Time %1.  Room(id=%2, name=%3)")
                       .arg(timer.elapsed())
                       .arg(roomId())
                       .arg(roomName());
    if (engine())
        line += QStringLiteral("  server=") + engine()->roomHost();
    VLOG << line;
}

void RoomWidget::onChatHistoryComplete()
{
    m_historyLoading = false;
}

void RoomWidget::onChatTyping(const QString& name)
{
    if (m_chatPanel)
        m_chatPanel->showTyping(name);
}

void RoomWidget::clearTypingOfAbsentUser()
{
    // The notice carries only the typer's name: it goes when nobody of that name is left in the room.
    if (!m_chatPanel || m_chatPanel->typingName().isEmpty())
        return;
    for (int i = 0; i < userCount(); ++i)
        if (userAt(i)->m_displayName == m_chatPanel->typingName())
            return;
    m_chatPanel->clearTyping();
}

void RoomWidget::onChatLine(const ChatRecord& record)
{
    if (!m_chatPanel)
        return;
    bool isNew = false;
    // Own lines are never new. A line from someone else is new if it was sent after joining: with
    // a join time of 1000, 1005 is new and 990 is not. Entry kind 0 makes older lines count as new
    // as well.
    if (record.m_senderId != ownUserId())
        isNew = record.m_time > uint32_t(joinTime()) || (host() && host()->entryKindOf(this) == 0);
    const bool active = chatWindowActive();
    const bool minimized = chatWindowMinimized();
    const bool chatChecked = m_chatAct && m_chatAct->isChecked();
    const bool wasAuto = m_chatPanel->autoTranslate();
    if (m_historyLoading)
        m_chatPanel->setAutoTranslateFlag(false);
    // A new line is unread unless the window is active, not minimized and has its chat open.
    const bool unread = isNew && !(active && chatChecked && !minimized);
    m_chatPanel->addReceivedLine(record, unread);
    m_chatPanel->setAutoTranslateFlag(wasAuto);
    // The user is looking at the newest page, so no badge, raised window or pop-up is needed.
    if (active && chatChecked && m_chatPanel->isOnLastPage())
        return;
    if (!hasPermission(RoomPermission::RoomChat))
        return;
    const UserPrefs& prefs = userPrefs();
    if (prefs.showChatOnRcvMsg) {
        // onChatButton is a toggle, so it is called only while the chat is not checked; with the
        // chat open, it could close what the preference wants shown. An open chat on an older page
        // gets a higher badge count instead.
        if (chatChecked) {
            if (!m_chatPanel->isOnLastPage() && isNew)
                m_chatButton->setCornerCount(unreadChats() + 1);
        } else {
            onClearChatAlert();
            onChatButton();
        }
    } else {
        if ((!chatChecked || !m_chatPanel->isOnLastPage()) && isNew)
            m_chatButton->setCornerCount(unreadChats() + 1);
        // A line brings a hidden chat entry into the toolbar. The transient mark lets onChatButton
        // and onChatDelete take it away again.
        if (m_chatAct && !m_chatAct->isVisible()) {
            m_chatAct->setVisible(true);
            if (!m_toolbarConfig.flag(ToolbarConfig::Chat))
                m_toolbarConfig.setTransient(ToolbarConfig::TransientChat, true);
        }
    }
    if (prefs.bringFrontAtChat)
        bringToFront();
    // The count is read after the badge was updated above, so it includes this line. If the chat
    // was just opened, the count is 0 and the general wording is used.
    if (isNew && (minimized || !active || !toolbarExpanded()) && prefs.showPopupOnChat) {
        const int unreadCount = unreadChats();
        const QString third = unreadCount < 1 ? tr("Unread chats") : tr("Unread chat %1").arg(unreadCount);
        showToast(QStringLiteral("Chat - ") + firstWord(record.m_senderName), record.m_text, third,
            QPixmap(QString::fromLatin1(kChatToastPicture)), kChatToastMs);
    }
}

void RoomWidget::onChatDelete()
{
    if (!m_chatPanel)
        return;
    m_chatPanel->clearHistory();
    if (m_chatButton)
        m_chatButton->setCornerCount(0);
    if (!m_toolbarConfig.flag(ToolbarConfig::Chat)) {
        // The click handler closes an open chat, and the test keeps it from opening a closed one.
        // Entry and transient mark are then reset in any case.
        if (m_chatPanel->isVisibleTo(this) && m_chatTab->isVisibleTo(this))
            onChatButton();
        if (m_chatAct)
            m_chatAct->setVisible(false);
        m_toolbarConfig.setTransient(ToolbarConfig::TransientChat, false);
    }
}

void RoomWidget::onQuestionAdded(QStandardItem* question, QStandardItem* answer, bool notify)
{
    if (!m_questionMgr)
        return;
    // The alert is about the answer if there is one, otherwise about the question, so the author
    // and text below come from that row.
    QStandardItem* row = answer ? answer : question;
    m_questionMgr->onQuestionAdded(question, answer);
    // Users who may not see all questions only get a higher count: no raised window and no pop-up.
    if (!hasPermission(RoomPermission::ViewAllQuestions)) {
        if (notify)
            m_questionMgr->setUnreadCount(m_questionMgr->unreadCount() + 1);
        return;
    }
    if (hasFocus())
        return;
    // No alert for silent updates or for the user's own entry.
    if (!notify || !row || row->data(kQuestionUserIdRole).toULongLong() == ownUserId())
        return;
    const UserPrefs& prefs = userPrefs();
    if (prefs.bringFrontAtChat)
        bringToFront();
    // The count goes up only while the questions pane is closed, and the badge on the button takes
    // the manager's new count.
    if (m_questionsAct && !m_questionsAct->isChecked()) {
        m_questionMgr->setUnreadCount(m_questionMgr->unreadCount() + 1);
        m_questionsButton->setCornerCount(m_questionMgr->unreadCount());
        if (!m_toolbarConfig.flag(ToolbarConfig::Questions)
            && (hasPermission(RoomPermission::AddQuestions) || hasPermission(RoomPermission::ViewAllQuestions))) {
            m_toolbarConfig.setTransient(ToolbarConfig::TransientQuestions, true);
            m_questionsAct->setVisible(true);
        }
    }
    // The count must be above 0, so with the pane open and nothing unread no pop-up appears.
    if ((chatWindowMinimized() || !chatWindowActive() || !toolbarExpanded()) && prefs.showPopupOnQuestion
        && m_questionMgr->unreadCount() > 0) {
        showToast(QStringLiteral("Question"), withoutFirstWord(row->text()),
            tr("Unread questions %1").arg(m_questionMgr->unreadCount()),
            QPixmap(QString::fromLatin1(kChatToastPicture)), kChatToastMs);
    }
}

void RoomWidget::onPrivateChatBlocked(uint64_t blocker)
{
    if (!hasPermission(RoomPermission::People) || !host())
        return;
    const QString text = blocker == ownUserId()
        ? tr("This room is closing because you have blocked private chat.")
        : tr("This room is closing because the other user has blocked private chat.");
    // Each private window with that user gets its own dialog. The window is passed along with the
    // name of its closeRoom slot, given as text, so renaming that slot would break this without a
    // compile error.
    for (QClientRoom* window : host()->privateRoomWindowsWithUser(blocker, roomId())) {
        host()->raiseWindow(window);
        new VDialog(window, SLOT(closeRoom()), gProductName, text, window, true, false);
    }
}

void RoomWidget::closeHostedVideo()
{
    if (m_centerStage)
        m_centerStage->hide();
    if (m_chatTab)
        m_chatTab->hide();
    // The reference needs an existing stage; unlike the tab and the stage widget above,
    // m_roomStage is not tested for null.
    const RoomStage& stage = *m_roomStage;
    // The views have different classes, so each is cast to QWidget* to give the list one element
    // type. A view may be null, which the loop checks.
    for (QWidget* view : { static_cast<QWidget*>(stage.view(StageView::CentreTimer)),
             static_cast<QWidget*>(stage.view(StageView::CentreSurvey)), static_cast<QWidget*>(stage.filePage()),
             static_cast<QWidget*>(stage.view(StageView::WebLink)),
             static_cast<QWidget*>(stage.view(StageView::HostedVideo)) }) {
        if (view && view->isVisible())
            view->hide();
    }
    if (m_callStatus) {
        // With the content hidden, the status strip takes over and is put in its connecting state
        // before it is shown.
        m_callStatus->startConnecting();
        m_callStatus->show();
    }
}
