#include "ui/room/questionMgr.h"

#include "base/globals.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"
#include "ui/models/roomQuestions.h"
#include "ui/room/questionTree.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kPanelPointSize = 11;
constexpr int kColumnWidths[kQuestionColumns] = { 800, 60, 100, 140, 90, 25 };
constexpr int kRemoveSectionWidth = 25;
// The remove icon of an answer row lies this far from the tree's right edge.
constexpr int kRemoveIconReach = 23;
constexpr uint32_t kMeTooAdd = 1;
constexpr uint32_t kMeTooWithdraw = 0xFFFFFFFF;

} // namespace

QuestionMgr::QuestionMgr(QWidget* parent, RoomModel* room, QAbstractItemModel* model)
    : QWidget(parent)
    , m_room(room)
    , m_model(model)
    , m_items(qobject_cast<QStandardItemModel*>(model))
    , m_saveFolder(QDir::homePath())
{
    QFont panelFont(defaultFontFamily());
    panelFont.setPointSize(kPanelPointSize);
    setFont(panelFont);

    m_deleteAllAction = new QAction(tr("&Delete all questions"), this);
    m_saveAction = new QAction(tr("&Save as..."), this);
    m_printAction = new QAction(tr("&Print"), this);
    m_menu = new QMenu();
    m_menu->addAction(m_printAction);
    m_menu->addAction(m_saveAction);
    m_menu->addSeparator();
    m_menu->addAction(m_deleteAllAction);

    m_tree = new QMgrTreeView(this);
    m_tree->setModel(model);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setWordWrap(true);
    m_tree->setUniformRowHeights(false);
    m_delegate = new MyItemDelegate(m_tree, this);
    m_tree->setItemDelegate(m_delegate);
    connect(m_tree, &QTreeView::clicked, this, &QuestionMgr::onClickedItem);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setFont(panelFont);

    m_scale = uiScaleFactor(screen());
    applyColumnWidths();

    QHeaderView* header = m_tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kQuestionTextColumn, QHeaderView::Stretch);
    header->resizeSection(kQuestionRemoveColumn, kRemoveSectionWidth);
    header->setStyleSheet(QStringLiteral(
        "QHeaderView::section{background-color:white;color:black;padding-left:4px;border: 1px solid #cccccc;}"));

    m_input = new Vedit(this, true);
    m_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_input->setContentsMargins(0, 0, 0, 0);
    m_input->setMaximumHeight(3 * QFontMetrics(panelFont).lineSpacing());
    m_input->setStyleSheet(QStringLiteral("QTextEdit::pane { margin: 0px,0px,0px,0px }"));
    m_input->setHintText(tr("Type here to add a question"));
    m_input->setFont(panelFont);
    connect(m_input, &Vedit::hitEnter, this, &QuestionMgr::onAddQuestion);
    m_input->showPlaceholder();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tree);
    layout->addWidget(m_input);
}

QuestionMgr::~QuestionMgr()
{
    delete m_menu;
    // The tree goes with the panel; its delegate has no Qt parent.
    m_tree->setItemDelegate(nullptr);
    delete m_delegate;
}

// ---- Setters ----

void QuestionMgr::setCanAddQuestions(bool on)
{
    m_canAddQuestions = on;
    m_input->setVisible(on);
}

void QuestionMgr::setCanAnswer(bool on)
{
    m_canAnswer = on;
    m_tree->setColumnHidden(kQuestionAnswerColumn, !on);
}

void QuestionMgr::setCanDeleteQuestions(bool on)
{
    m_canDeleteQuestions = on;
    m_tree->setColumnHidden(kQuestionRemoveColumn, !on);
}

void QuestionMgr::setViewAllQuestions(bool on)
{
    m_viewAllQuestions = on;
    m_tree->setColumnHidden(kQuestionMeTooColumn, !on);
    const QModelIndex root;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (on) {
            if (m_tree->isRowHidden(r, root))
                m_tree->setRowHidden(r, root, false);
        } else if (!m_tree->isRowHidden(r, root)
            && m_model->index(r, 0).data(kQuestionUserIdRole).toULongLong() != m_ownUserId) {
            m_tree->setRowHidden(r, root, true);
        }
    }
}

void QuestionMgr::onQuestionAdded(QStandardItem* question, QStandardItem* answer)
{
    if (!question)
        return;
    if (answer)
        m_tree->setFirstColumnSpanned(qMax(question->rowCount() - 1, 0), question->index(), true);
    if (!m_viewAllQuestions && question->data(kQuestionUserIdRole).toULongLong() != m_ownUserId) {
        const QModelIndex top = question->index();
        if (!top.parent().isValid())
            m_tree->setRowHidden(top.row(), QModelIndex(), true);
    }
}

QStandardItem* QuestionMgr::questionsItem(const QModelIndex& index) const
{
    return m_items && index.isValid() ? m_items->itemFromIndex(index) : nullptr;
}

// ---- Messages and requests ----

void QuestionMgr::showMessage(const QString& text, QWidget* parent)
{
    new VDialog(nullptr, nullptr, gFullProductName, text, parent ? parent : this, true);
}

void QuestionMgr::showPermissionMessage()
{
    showMessage(tr("Sorry, you do not have permission to delete content in this room."));
}

QString QuestionMgr::submitterName() const
{
    return m_anonymous ? QStringLiteral("anonymous") : m_ownName;
}

// ---- Slots ----

void QuestionMgr::onAddQuestion()
{
    if (!m_canAddQuestions)
        return;
    if (m_model->rowCount() >= kMaxQuestionRows) {
        showMessage(tr("Sorry, the maximum number of lines (%1) has been reached").arg(kMaxQuestionRows));
        return;
    }
    const QString text = m_input->isHintShown() ? QString() : m_input->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    if (text.size() > kMaxQuestionChars) {
        showMessage(tr("Too many characters: %1.").arg(text.size()) + QLatin1Char('\n')
            + tr("Please limit your question to less than 2500 characters."));
        return;
    }
    const QuestionRecord record(text, submitterName(), m_ownUserId, 0, 0, m_language, Guid(), 0, Guid());
    m_room->sendQuestionAdd(record);
    m_input->clear();
    m_input->moveCursor(QTextCursor::Start);
}

void QuestionMgr::onConfirmDelete()
{
    const Guid id = m_pendingDeletion;
    m_pendingDeletion = Guid();
    if (m_canDeleteQuestions && m_room->hasPermission(RoomPermission::DeleteQuestions))
        m_room->sendQuestionDel(id);
    else
        showPermissionMessage();
}

void QuestionMgr::onDeleteBtn()
{
    new VDialog(this, SLOT(deleteAll()), gFullProductName, tr("Delete all questions?"), parentWidget(), false, true);
}

void QuestionMgr::deleteAll()
{
    if (m_canDeleteQuestions && m_room->hasPermission(RoomPermission::DeleteQuestions))
        m_room->sendQuestionDelAll();
    else
        showPermissionMessage();
}

void QuestionMgr::onSaveButton()
{
    if (m_saveDialog)
        m_saveDialog->deleteLater();
    m_saveDialog = new QtSaveAsDialog(
        this, m_saveFolder, QStringLiteral("html"), tr("Html Files (*.html)"), QStringLiteral("questions"));
    connect(m_saveDialog.data(), &QDialog::accepted, this, &QuestionMgr::onSaveFileSelected);
}

void QuestionMgr::onSaveFileSelected()
{
    if (!m_saveDialog)
        return;
    const QStringList files = m_saveDialog->selectedFiles();
    if (files.size() == 1)
        writeQuestionsFile(files.front());
}

void QuestionMgr::writeQuestionsFile(const QString& path)
{
    if (!m_room->hasPermission(RoomPermission::ViewAllQuestions)) {
        showMessage(tr("Sorry, you do not have permission to do this right now."));
        return;
    }
    QList<int> hiddenRows;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_tree->isRowHidden(r, QModelIndex()))
            hiddenRows << r;
    }
    QList<int> hiddenColumns;
    for (int c = 0; c <= m_model->columnCount() - 3; ++c) {
        if (m_tree->isColumnHidden(c))
            hiddenColumns << c;
    }
    m_saveFolder = m_room->writeQuestionsHtml(path, m_model, hiddenRows, hiddenColumns);
}

void QuestionMgr::onPrintButton()
{
    if (!m_room->hasPermission(RoomPermission::ViewAllQuestions)) {
        showMessage(tr("Sorry, you do not have permission to do this right now."));
        return;
    }
    const QString path = QDir::homePath() + QStringLiteral("/palvekQuestions.html");
    writeQuestionsFile(path);
    // A page that could not be written is not opened: an older one would show a stale list.
    if (!m_saveFolder.isEmpty())
        openOwnFile(path);
}

void QuestionMgr::onClickedItem(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const bool answerRow = index.parent().isValid();
    const QModelIndex question = answerRow ? index.parent() : index.sibling(index.row(), 0);
    m_newAnswerPending = false;
    const Guid questionId = guidFromString(question.data(kQuestionGuidRole).toString());
    const int column = index.column();

    if (!answerRow && column == kQuestionMeTooColumn) {
        QStandardItem* item = questionsItem(index);
        if (!item)
            return;
        const bool on = !item->data(kQuestionMeTooRole).toBool();
        item->setData(on, kQuestionMeTooRole);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_room->sendQuestionMeToo(questionId, on ? kMeTooAdd : kMeTooWithdraw);
    } else if (!answerRow && column == kQuestionAnswerColumn) {
        startNewAnswer(question);
    } else if (!answerRow && column == kQuestionRemoveColumn && m_canDeleteQuestions) {
        m_pendingDeletion = questionId;
        new VDialog(
            this, SLOT(onConfirmDelete()), gFullProductName, tr("Remove this question?"), parentWidget(), true, true);
        m_tree->clearSelection();
        m_tree->setCurrentIndex(index.sibling(index.row(), 0));
    } else if (answerRow && column == 0 && m_canDeleteQuestions) {
        m_pendingDeletion = guidFromString(index.data(kQuestionGuidRole).toString());
        const QPoint at = m_tree->mapFromGlobal(QCursor::pos());
        const QScrollBar* bar = m_tree->verticalScrollBar();
        const int reach = m_tree->width() - kRemoveIconReach - (bar && bar->isVisible() ? bar->width() : 0);
        if (at.x() >= reach)
            new VDialog(
                this, SLOT(onConfirmDelete()), gFullProductName, tr("Remove this answer?"), parentWidget(), true, true);
    }
}

void QuestionMgr::startNewAnswer(const QModelIndex& question)
{
    if (!m_room->hasPermission(RoomPermission::AddAnswers)) {
        m_newAnswerPending = false;
        return;
    }
    QStandardItem* item = questionsItem(question);
    if (!item)
        return;
    m_newAnswerPending = true;
    auto* answer = new QStandardItem(answerIcon(), QString());
    answer->setEditable(true);
    answer->setData(item->data(kQuestionGuidRole).toString(), kAnswerQuestionRole);
    item->appendRow(answer);
    m_tree->setFirstColumnSpanned(qMax(item->rowCount() - 1, 0), question, true);
    m_tree->expand(question);
    m_tree->setCurrentIndex(answer->index());
    m_tree->edit(answer->index());
}

void QuestionMgr::commitAnswer(const QModelIndex& index)
{
    QStandardItem* item = questionsItem(index);
    if (!item || !index.parent().isValid())
        return;
    if (m_model->rowCount() >= kMaxQuestionRows) {
        showMessage(tr("Sorry, the maximum number of lines (%1) has been reached").arg(kMaxQuestionRows));
        return;
    }
    if (!m_room->hasPermission(RoomPermission::AddAnswers)) {
        m_newAnswerPending = false;
        return;
    }
    QString answer = index.data(Qt::DisplayRole).toString();
    const QString label = index.data(kAnswerLabelRole).toString();
    if (!label.isEmpty() && answer.contains(label))
        answer.remove(label);
    if (answer.size() > kMaxQuestionChars) {
        showMessage(tr("Too many characters: %1.").arg(answer.size()) + QLatin1Char('\n')
            + tr("Please limit your answer to less than 2500 characters."));
        return;
    }
    if (!answer.isEmpty()) {
        const QuestionRecord record(answer, submitterName(), m_ownUserId, 0, 1, m_language,
            guidFromString(index.data(kQuestionGuidRole).toString()), 0,
            guidFromString(index.data(kAnswerQuestionRole).toString()));
        // The server's copy finds this row by the GUID and completes it.
        item->setData(guidToString(record.m_questionId), kQuestionGuidRole);
        m_room->sendQuestionAdd(record);
        return;
    }
    if (m_newAnswerPending) {
        m_model->removeRow(index.row(), index.parent());
        return;
    }
    m_pendingDeletion = guidFromString(index.data(kQuestionGuidRole).toString());
    onConfirmDelete();
}

void QuestionMgr::contextMenuEvent(QContextMenuEvent* event)
{
    m_saveAction->setVisible(m_room->hasPermission(RoomPermission::Export));
    m_printAction->setVisible(m_room->hasPermission(RoomPermission::Print));
    m_deleteAllAction->setVisible(m_room->hasPermission(RoomPermission::DeleteQuestions));
    if (!m_saveAction->isVisible() && !m_printAction->isVisible() && !m_deleteAllAction->isVisible())
        return;
    QAction* chosen = m_menu->exec(event->globalPos());
    if (chosen == m_deleteAllAction)
        onDeleteBtn();
    else if (chosen == m_saveAction)
        onSaveButton();
    else if (chosen == m_printAction)
        onPrintButton();
}

void QuestionMgr::applyScaleFactor()
{
    m_scale = uiScaleFactor(window()->screen());
    applyColumnWidths();
    m_input->setMaximumHeight(3 * QFontMetrics(m_input->font()).lineSpacing());
}

void QuestionMgr::applyColumnWidths()
{
    for (int c = 0; c < kQuestionColumns; ++c)
        m_tree->setColumnWidth(c, qRound(kColumnWidths[c] * m_scale));
}

void QuestionMgr::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_delegate->refreshSizeHint();
}

QtSaveAsDialog* QuestionMgr::saveDialog() const
{
    return m_saveDialog.data();
}
