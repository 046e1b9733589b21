#pragma once
// The chat history view: read-only, with the copy, select-all and translate actions of the chat panel
// and its context menu (print, save, delete history, translation on or off). The panel also renders the
// history into a hidden one of these for saving. GUI thread only.
#include <QTextBrowser>

class ChatWidget;
class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;

class ChatRecvText : public QTextBrowser {
    Q_OBJECT
public:
    // The owner is also the Qt parent.
    explicit ChatRecvText(ChatWidget* owner);

    QAction* copyAction() const { return m_copyAction; }
    QAction* selectAllAction() const { return m_selectAllAction; }
    QAction* translateAction() const { return m_translateAction; }
    QAction* printAction() const { return m_printAction; }
    QAction* saveAction() const { return m_saveAction; }
    QAction* deleteHistoryAction() const { return m_deleteHistoryAction; }

    // The context menu as it would open now (the caller owns it); contextMenuEvent runs it.
    QMenu* buildContextMenu();

    // Scrolls to the newest line: the scroll bar to its end when it shows, else the cursor into view.
    void scrollToEnd();

public slots:
    void onTranslateAct();
    void onCopy();
    void onSelectAll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ChatWidget* m_owner;
    QAction* m_copyAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    QAction* m_translateAction = nullptr;
    QAction* m_menuTranslateAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_deleteHistoryAction = nullptr;
};

// The setting that keeps the automatic translation of received lines.
bool storedAutoTranslate(bool fallback);
void storeAutoTranslate(bool on);
