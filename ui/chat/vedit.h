#pragma once
// The chat input box: a grey hint while empty, Enter as a send request, the first key of each message
// reported as the start of typing, and pasted text cleaned of rich text and runs of line breaks. The
// questions panel uses it for its question box too. GUI thread only.
#include <QString>
#include <QTextEdit>

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;

class Vedit : public QTextEdit {
    Q_OBJECT
public:
    Vedit(QWidget* parent, bool typingNotices);

    // Empties the box and puts the hint up ("Loading, please wait..." while read-only).
    void showPlaceholder();

    void setHintText(const QString& text) { m_hintText = text; }
    const QString& hintText() const { return m_hintText; }
    bool isHintShown() const { return m_hintShown; }
    bool isMenuOpen() const { return m_menuOpen; }
    // The message began with a Shift+Enter line break; the chat panel clears it when it takes the text.
    bool hasLeadingLineBreak() const { return m_leadingLineBreak; }
    void clearLeadingLineBreak() { m_leadingLineBreak = false; }
    // Takes the hint down (black text, empty box) when it is up.
    void clearHint();

    // The text a paste inserts: line breaks at the start dropped, every run of them made one.
    static QString cleanPastedText(const QString& text);

signals:
    void hitEnter();
    void startedTyping();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void takeEditingLook();

    QString m_hintText;
    bool m_leadingLineBreak = false;
    bool m_typingNotices = false;
    bool m_typingSignalled = false;
    bool m_hintShown = false;
    bool m_menuOpen = false;
};
