#include "ui/room/questionTree.h"

#include "ui/models/roomQuestions.h"
#include "ui/room/questionMgr.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardItemModel>

namespace {

constexpr int kTextMargin = 24;
constexpr int kMinRowHeight = 24;
const QColor kCurrentFill(0x33, 0x99, 0xFF);
const QColor kAnswerFill(0xF5, 0xFA, 0xFF);

const QPixmap& questionPixmap()
{
    static const QPixmap pixmap(QString::fromLatin1(kQuestionIcon));
    return pixmap;
}

const QPixmap& removePixmap()
{
    static const QPixmap pixmap(QString::fromLatin1(kRemoveQuestionIcon));
    return pixmap;
}

} // namespace

// ---- QMgrTreeView ----

QMgrTreeView::QMgrTreeView(QuestionMgr* panel)
    : QTreeView(panel)
    , m_panel(panel)
{
}

void QMgrTreeView::keyPressEvent(QKeyEvent* event)
{
    const bool copy
        = event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Insert || event->key() == Qt::Key_C);
    if (!copy) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // Not the view's own copy, which would put an empty cell's text on the clipboard too.
    event->accept();
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return;
    const QString text = selected.first().data(Qt::DisplayRole).toString();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// ---- QuestionEdit ----

QuestionEdit::QuestionEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
}

void QuestionEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab) {
        insertPlainText(QStringLiteral("     "));
        return;
    }
    QTextEdit::keyPressEvent(event);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Take back the paragraph or line break that the standard handling inserted.
        QTextCursor c = textCursor();
        const QChar before = c.position() > 0 ? document()->characterAt(c.position() - 1) : QChar();
        if (before == QChar(QChar::ParagraphSeparator) || before == QChar(QChar::LineSeparator)
            || before == QLatin1Char('\n')) {
            c.deletePreviousChar();
            setTextCursor(c);
        }
        finish();
        return;
    }
    emit textChanged();
}

void QuestionEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
}

void QuestionEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    finish();
}

void QuestionEdit::finish()
{
    // Closing the editor takes its focus away again: that is not a second end of the edit.
    if (m_finished)
        return;
    m_finished = true;
    emit done();
}

// ---- MyItemDelegate ----

MyItemDelegate::MyItemDelegate(QMgrTreeView* tree, QuestionMgr* panel)
    : QItemDelegate(nullptr)
    , m_tree(tree)
    , m_panel(panel)
{
}

void MyItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool questionRow = !index.parent().isValid();
    if (index.column() != 0) {
        QItemDelegate::paint(painter, option, index);
    } else {
        const bool answer = !questionRow;
        const bool current = index == m_tree->currentIndex();
        QRect textRect = option.rect.adjusted(kTextMargin, 0, answer ? -kTextMargin : 0, 0);
        const QRect answerRect = option.rect.adjusted(0, 0, -kTextMargin, 0);
        painter->save();
        if (current) {
            painter->setPen(Qt::white);
            painter->fillRect(answer ? answerRect : option.rect, kCurrentFill);
        } else {
            painter->setPen(Qt::black);
            if (answer)
                painter->fillRect(answerRect, kAnswerFill);
        }
        if (questionRow) {
            painter->drawPixmap(option.rect.left(), option.rect.top() + 1, questionPixmap());
        } else if (m_panel->canDeleteQuestions()) {
            const QRect& r = option.rect;
            painter->drawPixmap(r.right() - 21, r.top() + (r.bottom() - r.top() - 15) / 2, removePixmap());
        }
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, index.data().toString());
        painter->restore();
    }
    if (questionRow) {
        painter->save();
        painter->setPen(Qt::black);
        painter->drawLine(option.rect.left(), option.rect.top(), option.rect.right(), option.rect.top());
        painter->restore();
    }
}

QSize MyItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 0)
        return QItemDelegate::sizeHint(option, index);
    const bool answer = index.parent().isValid();
    const bool current = index == m_tree->currentIndex();
    int width = answer ? m_tree->width() - 2 * m_tree->indentation() : m_tree->columnWidth(0) - m_tree->indentation();
    width -= current ? 15 : 24;
    width -= 24;
    width = qMax(width, 1);
    QString text = index.data().toString();
    if (current && !m_recorded.isEmpty())
        text = m_recorded;
    const QRect bounds
        = QFontMetrics(option.font)
              .boundingRect(QRect(0, 0, width, 2000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    const int height = bounds.bottom() - bounds.top() + (current && answer ? 11 : 3);
    return QSize(m_tree->columnWidth(0), qMax(height, kMinRowHeight));
}

QWidget* MyItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    m_panel->setEditedIndex(index);
    m_recorded = QString();
    m_tree->setTextChanged(false);
    if (!m_panel->canAnswer())
        return nullptr;
    auto* editor = new QuestionEdit(parent);
    connect(editor, &QuestionEdit::done, this, &MyItemDelegate::commitAndCloseEditor);
    connect(editor, &QTextEdit::textChanged, this, &MyItemDelegate::onTextChanged);
    return editor;
}

void MyItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QuestionEdit*>(editor);
    if (!edit) {
        QItemDelegate::setEditorData(editor, index);
        return;
    }
    // As plain text: a "<" or "&" in an answer is text, not markup.
    const QString text = index.data(Qt::DisplayRole).toString();
    edit->setPlainText(text);
    edit->moveCursor(QTextCursor::End);
    if (m_recorded.isNull())
        m_recorded = text;
}

void MyItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // commitAndCloseEditor writes the text and sends it.
}

bool MyItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (qobject_cast<QuestionEdit*>(object))
        return false;
    return QItemDelegate::eventFilter(object, event);
}

void MyItemDelegate::onTextChanged()
{
    if (m_tree->textChanged())
        return;
    auto* edit = qobject_cast<QuestionEdit*>(sender());
    if (!edit)
        return;
    const QString text = edit->toPlainText();
    if (m_recorded.isNull())
        m_recorded = text;
    else if (text.isNull())
        m_tree->setTextChanged(false);
    else
        m_tree->setTextChanged(text != m_recorded);
    refreshSizeHint();
}

void MyItemDelegate::commitAndCloseEditor()
{
    auto* edit = qobject_cast<QuestionEdit*>(sender());
    m_recorded = QString();
    if (!edit)
        return;
    const QModelIndex index = m_panel->editedIndex();
    const QString text = edit->toPlainText();
    if (QStandardItem* item = m_panel->questionsItem(index))
        item->setText(text);
    emit closeEditor(edit, QAbstractItemDelegate::NoHint);
    if (m_tree->textChanged() || text.isEmpty())
        m_panel->commitAnswer(index);
    refreshSizeHint();
    m_tree->setTextChanged(false);
}

void MyItemDelegate::refreshSizeHint()
{
    emit sizeHintChanged(m_tree->currentIndex());
}
