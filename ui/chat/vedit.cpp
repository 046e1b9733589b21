/*
 * Switches a text box between a gray hint, a read-only loading notice and real editing, and turns
 * Enter into a signal. The hint is ordinary document text, so m_hintShown is what tells it from a
 * message. Focus, a key press, a paste or clearHint() takes it down; losing focus with an empty
 * box puts it back. Key presses go to QTextEdit first, and the result is corrected afterwards.
 */
#include "ui/chat/vedit.h"

#include "ui/foundation/theme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>

#include <memory>

namespace {

const char* const kLoadingSheet = "QTextEdit { color: gray; background-color:#DDDDDD; border-top: 1px solid gray; }";
const char* const kHintSheet = "QTextEdit { color: gray; background-color:white; border-top: 1px solid gray; }";
const char* const kFocusSheet = "QTextEdit { color: black; background-color:white; border-top: 1px solid gray;}";
const char* const kTypingSheet = "QTextEdit { color: black; background-color:white; border-top: 1px solid gray; }";

} // namespace

Vedit::Vedit(QWidget* parent, bool typingNotices)
    : QTextEdit(parent)
    , m_hintText(tr("Type here to chat"))
    , m_typingNotices(typingNotices)
{
}

void Vedit::showPlaceholder()
{
    m_hintShown = true;
    m_leadingLineBreak = false;
    clear();
    if (isReadOnly()) {
        setStyleSheet(QString::fromLatin1(kLoadingSheet));
        setPlainText(tr("Loading, please wait..."));
    } else {
        setStyleSheet(QString::fromLatin1(kHintSheet));
        setPlainText(m_hintText);
    }
}

// Empties the box whether or not the hint is up, so callers insert their text after it.
void Vedit::takeEditingLook()
{
    setStyleSheet(QString::fromLatin1(kTypingSheet));
    m_hintShown = false;
    clear();
}

void Vedit::clearHint()
{
    if (m_hintShown)
        takeEditingLook();
}

void Vedit::keyPressEvent(QKeyEvent* event)
{
    QTextEdit::keyPressEvent(event);
    if (isReadOnly())
        return;
    // Ctrl+V over the hint has by now gone through insertFromMimeData(), which took the hint down,
    // so this block doesn't wipe the pasted text.
    if (m_hintShown) {
        // The key's own character went in after the hint; keep only what was typed.
        const QString typed = event->text();
        takeEditingLook();
        // Shift+Enter needs its break put back after the box is emptied; a plain Enter's break is
        // removed again below.
        const bool isBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!typed.isEmpty() && typed.at(0).isPrint() && !isBreak)
            insertPlainText(typed);
        else if (isBreak)
            insertPlainText(QStringLiteral("\n"));
        else if (event->key() == Qt::Key_Tab)
            insertPlainText(QStringLiteral("\t"));
    }
    // Arrow keys and Enter count as typing too. Only a sending Enter resets the flag, so Enter in
    // a fresh box emits startedTyping() and then hitEnter().
    if (m_typingNotices && !m_typingSignalled) {
        m_typingSignalled = true;
        emit startedTyping();
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (event->modifiers() != Qt::ShiftModifier) {
            // Take back the line break the normal handling inserted.
            QTextCursor c = textCursor();
            // A plain Enter leaves a paragraph separator and a soft break a line separator, so
            // both are looked for.
            if (c.position() > 0 && document()->characterAt(c.position() - 1) == QChar(QChar::ParagraphSeparator)) {
                c.deletePreviousChar();
                setTextCursor(c);
            } else if (c.position() > 0 && document()->characterAt(c.position() - 1) == QChar(QChar::LineSeparator)) {
                c.deletePreviousChar();
                setTextCursor(c);
            }
            m_typingSignalled = false;
            emit hitEnter();
        } else if (toPlainText().size() == 1) {
            // The break is already in the text, so a size of 1 means the message holds nothing
            // else yet.
            m_leadingLineBreak = true;
        }
    } else if (key == Qt::Key_Tab) {
        insertPlainText(QStringLiteral("     "));
    }
}

void Vedit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (isReadOnly())
        return;
    setStyleSheet(QString::fromLatin1(kFocusSheet));
    // Going by the flag and not by the text keeps a typed message that happens to equal the hint.
    if (m_hintShown) {
        m_hintShown = false;
        clear();
    }
}

void Vedit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // The open context menu takes the focus; without m_menuOpen an empty box would get its hint
    // back meanwhile.
    if (isReadOnly() || m_menuOpen)
        return;
    if (toPlainText().isEmpty())
        showPlaceholder();
}

void Vedit::mousePressEvent(QMouseEvent* event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void Vedit::contextMenuEvent(QContextMenuEvent* event)
{
    if (isReadOnly())
        return;
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->globalPos()));
    menu->setStyleSheet(g_menuStyle);
    const QList<QAction*> actions = menu->actions();
    // Positions in Qt's standard edit menu, where 2 and 7 are separators and 6 is Delete.
    const struct {
        int index;
        QKeySequence::StandardKey key;
    } keys[] = { { 0, QKeySequence::Undo }, { 1, QKeySequence::Redo }, { 3, QKeySequence::Cut },
        { 4, QKeySequence::Copy }, { 5, QKeySequence::Paste }, { 8, QKeySequence::SelectAll } };
    for (const auto& k : keys) {
        if (k.index < actions.size())
            actions.at(k.index)->setShortcut(QKeySequence(k.key));
    }
    for (QAction* a : actions)
        a->setShortcutVisibleInContextMenu(true);
    m_menuOpen = true;
    menu->exec(event->globalPos());
    m_menuOpen = false;
}

// "\r\nHi\r\n\r\nyou\r\n" becomes "\nHi\n\nyou\n", then "Hi\n\nyou\n" and finally "Hi\nyou\n"; a
// single break at the end stays.
QString Vedit::cleanPastedText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (t.startsWith(QLatin1Char('\n')))
        t.remove(0, 1);
    static const QRegularExpression runs(QStringLiteral("\n{2,}"));
    t.replace(runs, QStringLiteral("\n"));
    return t;
}

bool Vedit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void Vedit::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    if (m_hintShown)
        takeEditingLook();
    insertPlainText(cleanPastedText(source->text()));
}
