#pragma once
// The chat panel of a room window: the room's chat history (paged 500 lines at a time in the history
// view), the input box, who is typing, and the language and dictation tool box. Everything it sends to
// the room leaves through netmsg: chat lines (OP_CHAT_LINE), typing notices (OP_CHAT_TYPING) and history
// deletion (OP_CHAT_DELETE). The room window hands it received lines, the history bulk, typing notices
// and deletions. Rendering, pages and export are in chatRender.cpp. GUI thread only.
#include "base/guid.h"
#include "store/chatRecords.h"
#include "ui/chat/translateToolbox.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ChatRecvText;
class ObjMsg;
class QCloseEvent;
class QLabel;
class QPaintEvent;
class QResizeEvent;
class QSplitter;
class QTimer;
class QUrl;
class RoomApi;
class SoundPlayer;
class Vedit;

constexpr int kChatPageLines = 500;
// The line icons' size at 96 DPI.
constexpr int kChatIconPixels = 16;
constexpr int kChatMaxMessageChars = 5000;
// Every text of a line the panel keeps (received, history bulk, and so pages and exports) is cut to this:
// a few times what this client sends, for older peers that let longer lines through, and far below the
// megabytes one message may carry, which the history view would take seconds to lay out.
constexpr int kChatMaxLineChars = 4 * kChatMaxMessageChars;
constexpr int kChatHistoryWarnLines = 10000;
constexpr int kChatTypingShowMs = 60000;
// Lines of one sender further apart than this get a header of their own.
constexpr uint32_t kChatHeaderGapSeconds = 299;

class ChatWidget : public QWidget {
    Q_OBJECT
public:
    // Whether the room's content tree holds an item (RoomModel::hasContentItem).
    using ContentLookup = std::function<bool(const Guid&)>;
    // Whether the room link is up (VClientRoom::isConnected).
    using ConnectedTest = std::function<bool()>;

    ChatWidget(RoomApi* room, uint64_t ownUserId, ContentLookup hasContentItem, ConnectedTest isConnected,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ChatWidget() override;

    // ---- Lines from the room window ----
    void onRecvList(const QList<ChatRecord>& lines, bool showAll);
    void addReceivedLine(const ChatRecord& line, bool notify);
    void addErrorLine(const QString& text);
    void addTranslatedLine(const QString& text);
    void showTyping(const QString& name);
    void clearTyping();
    // Whose typing the notice shows (empty when none).
    const QString& typingName() const { return m_typingName; }
    void clearHistory();
    void setChatAllowed(bool allowed);
    void setAutoTranslate(bool on); // also stores the setting
    void appendToInput(const QString& text);
    void onDictationResult(bool ok);
    void toggleDictation();

    // ---- Rendering, pages and export (chatRender.cpp) ----
    // Builds the line's HTML, appends it to the view and returns it.
    QString renderLine(const ChatRecord& line, ChatRecvText* view, bool local);
    void appendLine(const ChatRecord& line, bool local);
    void renderCurrentPage();
    void updatePages();
    bool isOnLastPage() const { return m_currentPage == m_pageCount; }
    void goToLastPage();
    void setDisplayOptions(bool showTimes, bool hours24, bool dayMonthYear, bool nameEveryLine, bool oneLine);
    void setChatFont(const QFont& font);
    bool saveToFile(const QString& path);
    void renderPageForExport(int page);
    static QString chatTextForExport(const QString& text);
    // The file a save-as answer names: kept when it ends with html, htm or txt, else given the filter's.
    static QString exportPathFor(const QString& chosen, const QString& filter);
    // The process-wide time-stamp format (set by setDisplayOptions).
    static QString timeStampFormat();

    // ---- State ----
    RoomApi* room() const { return m_room; }
    uint64_t ownUserId() const { return m_ownUserId; }
    QString ownName;
    bool canDelete = true;
    bool canPlay = true;
    QString chatLanguage = QStringLiteral("en");
    QString targetLanguage = QStringLiteral("en");
    QString spokenLanguage = QStringLiteral("en_us");
    bool chatSoundOn = true;

    bool translationEnabled() const { return m_translationEnabled; }
    void setTranslationEnabled(bool on) { m_translationEnabled = on; }
    bool autoTranslate() const { return m_autoTranslate; }
    // Sets the flag without storing it (the views read the stored setting into it).
    void setAutoTranslateFlag(bool on) { m_autoTranslate = on; }
    bool isChatAllowed() const { return m_chatAllowed; }
    bool isDictating() const { return m_dictating; }
    bool showAllHistory() const { return m_showAllHistory; }
    uint32_t entryTime() const { return m_entryTime; }
    bool callAlertPending() const { return m_callAlertPending; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    int firstLine() const { return m_firstLine; }
    int lineCount() const { return int(m_lines.size()); }
    const ChatRecord& lineAt(int index) const { return m_lines.at(size_t(index)); }
    const QString& typingText() const { return m_typingText; }
    const QFont& chatFont() const { return m_chatFont; }
    // How often the chat sound was asked to play.
    int chatSoundCount() const { return m_soundCount; }
    QString lastSaveFolder() const { return m_lastSaveFolder; }

    Vedit* input() const { return m_input; }
    ChatRecvText* historyView() const { return m_history; }
    ChatRecvText* exportView() const { return m_exportView; }
    TranslateSendSideToolbox* toolbox() const { return m_toolbox; }
    QLabel* typingLabel() const { return m_typingLabel; }
    QTimer* typingTimer() const { return m_typingTimer; }

public slots:
    void onSend();
    void onStartedTyping();
    void onTypingTimer();
    void onHotLink(const QUrl& url);
    void onDeleteYes();
    void onDeleteHistoryYes();
    void askDeleteHistory();
    void onSaveButton();
    void onPrintButton();
    void onNextButton();
    void onPrevButton();

signals:
    void netmsg(ObjMsg* msg, bool flag);
    void onSelectContent(Guid id);
    void onDeleteContent(Guid id);
    void chatClosed();
    void translateText(QString text, QString language, QString target);
    void speakChat(QString text, QString language, QString target);
    void autoRecordSignal(bool on);
    void speechTransSignal();
    void clearChatAlert();
    void pageCountChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void emitMessage(ObjMsg* msg);
    void showInfo(const QString& text);
    void refuseDelete();
    void playChatSound();
    void resetHeaderState();
    // Cuts the line's texts to kChatMaxLineChars, with a log line when it cut anything.
    static void cutToLineBound(ChatRecord& line);
    QString iconHtml(const char* picture) const;
    QString fontSizeStyleFor(const QFont& font) const;
    // A link's own text back from the form the view hands over.
    static QString decodedLinkText(const QUrl& url);

    RoomApi* m_room;
    uint64_t m_ownUserId;
    ContentLookup m_hasContentItem;
    ConnectedTest m_isConnected;

    std::vector<ChatRecord> m_lines;
    int m_firstLine = 0;
    int m_currentPage = -1;
    int m_pageCount = 0;
    uint64_t m_lastSenderId = 0;
    uint32_t m_lastHeaderTime = 0;

    QFont m_chatFont;
    QString m_fontFamilyText;
    QString m_fontSizeStyle;
    QString m_ownColour = QStringLiteral("#000080");
    QString m_othersColour = QStringLiteral("#773C00");
    bool m_chatAllowed = true;
    bool m_autoTranslate = true;
    bool m_translationEnabled = false;
    bool m_dictating = false;
    bool m_showAllHistory = true;
    uint32_t m_entryTime = 0;
    bool m_callAlertPending = false;
    bool m_historyFullWarned = false;
    QString m_pendingDeleteId;
    bool m_showTimes = false;
    bool m_hours24 = false;
    bool m_dayMonthYear = false;
    bool m_nameEveryLine = false;
    bool m_oneLine = true;
    QString m_typingText;
    QString m_typingName;
    QString m_lastSaveFolder;
    int m_soundCount = 0;

    ChatRecvText* m_history = nullptr;
    ChatRecvText* m_exportView = nullptr;
    Vedit* m_input = nullptr;
    QPointer<TranslateSendSideToolbox> m_toolbox;
    QSplitter* m_splitter = nullptr;
    QLabel* m_typingLabel = nullptr;
    QTimer* m_typingTimer = nullptr;
    std::unique_ptr<SoundPlayer> m_sound;
};
