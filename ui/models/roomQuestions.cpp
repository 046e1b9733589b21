/*
 * Keeps a room's questions and answers as a two-level item model, fed by the protocol callbacks,
 * and writes that list out as an HTML page. An add callback looks the id up first, then either
 * updates the row found or builds a new one and reports it through the notifier. Lookups go
 * through a GUID index that the model's own insert, remove and change signals keep in step, so the
 * row code does not touch the index itself. A set of unseen ids runs beside the model and is
 * emptied as questions go. Times are stored as raw seconds in item data, which lets all shown
 * texts be rebuilt when the date preferences change.
 */
#include "ui/models/roomQuestions.h"

#include "base/userPrefs.h"
#include "protocol/roomApi.h"
#include "store/chatRecords.h"
#include "ui/models/roomModelNotify.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardItemModel>
#include <memory>

const char* const kQuestionIcon = ":/sharedWidgets/contacts-help.png";
const char* const kAnswerIcon = ":/sharedWidgets/answer.png";
const char* const kRemoveQuestionIcon = ":/sharedWidgets/deleteItem.png";

namespace {

// Goes through the parsed GUID rather than the stored text, so the key equals the one findQuestion
// makes from a Guid.
QByteArray itemKey(const QStandardItem* item)
{
    return guidKey(guidFromString(item->data(kQuestionGuidRole).toString()));
}

// The context must stay "RoomModel": translations are looked up by context and text together, and
// a miss returns the source text untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("RoomModel", text);
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Made once: an icon read from a file decodes the picture each time it is made, and icon copies share it.
const QIcon& questionIcon()
{
    // Built at the first call and not at program start, because pictures need the running GUI
    // application.
    static const QIcon icon(QString::fromLatin1(kQuestionIcon));
    return icon;
}

const QIcon& answerIcon()
{
    static const QIcon icon(QString::fromLatin1(kAnswerIcon));
    return icon;
}

const QIcon& removeQuestionIcon()
{
    static const QIcon icon(QString::fromLatin1(kRemoveQuestionIcon));
    return icon;
}

// The trailing blank is part of the format and ends up in the labels built from it. For 4 March
// 2024, 13:05, day-first with 24 hours gives "4/3/24 13:05 ", month-first without gives "3/4/24
// 1:05 pm ".
QString questionDateTimeFormat(bool dateDMYformat, bool times24HrFormat)
{
    QString format = dateDMYformat ? QStringLiteral("d/M/yy h:mm ") : QStringLiteral("M/d/yy h:mm ");
    // In Qt's formats "h" counts 0 to 23 on its own and switches to 1 to 12 once "ap" is present,
    // so this one addition changes the hour as well.
    if (!times24HrFormat)
        format += QStringLiteral("ap ");
    return format;
}

// Converts through the zone data on each call; RoomQuestions::timeText gives the list's times from
// kept offsets instead. Both read gDateTimeFormat, which the RoomQuestions constructor and
// setQuestionTimeFormat set.
QString questionTimeText(uint32_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toLocalTime().toString(gDateTimeFormat);
}

namespace {

// Zone offsets change on quarter hours of UTC only (whole, half and quarter-hour zones switching on
// their wall clocks' hours and half hours).
constexpr qint64 kOffsetSpanSeconds = 15 * 60;

} // namespace

// With the name "Ann" and the time text "4/3/24 13:05 " this gives "Ann 4/3/24 13:05 : ".
// updateAnswerItem later searches for this exact string, so a change of its shape must reach both
// uses.
QString RoomQuestions::answerLabel(const QString& name, uint32_t time) const
{
    return name + QLatin1Char(' ') + timeText(time) + QStringLiteral(": ");
}

QString RoomQuestions::timeText(uint32_t seconds) const
{
    // Converting to local time asks the C library, which reads the zone file again every time; a list
    // of thousands of questions spends most of its time there. The offset of each quarter hour is kept.
    const qint64 span = qint64(seconds) / kOffsetSpanSeconds;
    // Second 1000 falls in span 1, whose offset is asked for at second 900 and then reused for
    // seconds 900 to 1799.
    auto it = m_offsets.constFind(span);
    if (it == m_offsets.constEnd())
        it = m_offsets.insert(span, QDateTime::fromSecsSinceEpoch(span * kOffsetSpanSeconds).offsetFromUtc());
    // The offset is added to the seconds and the sum formatted as UTC, which prints the local wall
    // clock without a zone lookup. With an offset of 3600, second 1000 becomes 4600 and shows as
    // 1:16.
    return QDateTime::fromSecsSinceEpoch(qint64(seconds) + it.value(), Qt::UTC).toString(gDateTimeFormat);
}

// Copies the two format preferences but also keeps a reference to prefs, which must therefore
// outlive this object; setQuestionTimeFormat compares the two to notice a change.
RoomQuestions::RoomQuestions(RoomApi& room, RoomModelNotify& notify, const UserPrefs& prefs)
    : m_room(room)
    , m_notify(notify)
    , m_prefs(prefs)
    , m_model(new QStandardItemModel(0, kQuestionColumns))
    , m_times24HrFormat(prefs.times24HrFormat)
    , m_dateDMYformat(prefs.dateDMYformat)
{
    // Set before any row exists, since timeText formats with this shared string.
    gDateTimeFormat = questionDateTimeFormat(m_dateDMYformat, m_times24HrFormat);
    m_model->setHorizontalHeaderLabels(
        { tr("Question"), tr("Me too"), tr("Submitted by"), tr("Time"), tr("Answer"), QString() });
    // The handlers capture this and are connected without a context object, so Qt does not drop
    // them when this object ends. The handles are collected for the destructor to do it.
    // Connecting before the first row is added means the index hears of each insertion.
    m_connections << QObject::connect(m_model, &QStandardItemModel::rowsInserted,
        [this](const QModelIndex& parent, int first, int last) { onRowsInserted(parent, first, last); });
    m_connections << QObject::connect(m_model, &QStandardItemModel::rowsAboutToBeRemoved,
        [this](const QModelIndex& parent, int first, int last) { onRowsAboutToBeRemoved(parent, first, last); });
    m_connections << QObject::connect(
        m_model, &QStandardItemModel::itemChanged, [this](QStandardItem* item) { onItemChanged(item); });
    // A reset destroys the items without announcing row removals, so the raw item pointers in both
    // maps have to go beforehand.
    m_connections << QObject::connect(m_model, &QStandardItemModel::modelAboutToBeReset, [this] {
        m_byGuid.clear();
        m_guidOf.clear();
    });
}

RoomQuestions::~RoomQuestions()
{
    // Only the index's own connections: views still showing the model hear of its end.
    for (const QMetaObject::Connection& c : m_connections)
        QObject::disconnect(c);
    delete m_model;
}

// ---- Protocol callbacks ----

void RoomQuestions::onQuestionAdd(QuestionRecord* record, bool notify)
{
    // Takes ownership of the record, which is freed on every way out; the caller must not use it
    // afterwards.
    std::unique_ptr<QuestionRecord> owned(record);
    if (!record)
        return;
    QModelIndex parent;
    QModelIndex index;
    findQuestion(record->m_questionId, parent, index);
    // A record with a parent id is an answer to that question, one with a null parent id is a
    // question.
    const bool isAnswer = record->m_parentId.isNotNull();
    // An id already in the list is updated in place: no second row, no added notification and no
    // new unseen mark.
    if (index.isValid()) {
        if (isAnswer)
            updateAnswerItem(m_model->itemFromIndex(index), *record);
        else
            updateQuestionRow(index.row(), *record);
        return;
    }
    if (isAnswer)
        addAnswerRow(*record, notify);
    else
        addQuestionRow(*record, notify);
}

void RoomQuestions::onQuestionDel(const Guid& id)
{
    QModelIndex parent;
    QModelIndex index;
    findQuestion(id, parent, index);
    // Done before the index check, so that an unseen mark is dropped even when no row carries the
    // id.
    takeUnseen(guidToString(id));
    if (!index.isValid())
        return;
    // findQuestion leaves the parent invalid for a top-level row, which is how a question is told
    // from an answer here.
    const bool question = !parent.isValid();
    if (question) {
        const QStandardItem* item = m_model->itemFromIndex(index);
        // Removing the question's row takes its answers with it, so their unseen marks are given
        // up first, while their ids can still be read.
        for (int c = 0; item && c < item->rowCount(); ++c) {
            if (const QStandardItem* answer = item->child(c))
                takeUnseen(answer->data(kQuestionGuidRole).toString());
        }
    }
    // The row number is kept because the index no longer refers to this question once the row is
    // gone.
    const int row = index.row();
    m_model->removeRow(row, parent);
    // The rows below have moved up by one. After row 2 (shown as "3. ") goes, the former "4. "
    // sits at row 2 and is renumbered "3. ". Answers carry no number, so their removal needs none
    // of this.
    if (question)
        renumberFrom(row);
}

void RoomQuestions::onQuestionDelAll()
{
    // The removal signal empties the GUID index row by row. The unseen set is then cleared in one
    // go, without an onQuestionRemoved call per entry.
    if (m_model->rowCount() > 0)
        m_model->removeRows(0, m_model->rowCount());
    m_unseen.clear();
}

void RoomQuestions::onQuestionMeToo(const Guid& id, uint32_t count)
{
    // Only a question matches; the id of an answer finds nothing and the call has no effect.
    QStandardItem* question = topLevelQuestion(guidToString(id));
    if (!question)
        return;
    if (QStandardItem* cell = m_model->item(question->row(), kQuestionMeTooColumn))
        cell->setText(QString::number(int32_t(count)));
}

// ---- Lookups ----

void RoomQuestions::findQuestion(const Guid& id, QModelIndex& parent, QModelIndex& index) const
{
    // Both results start out invalid, and an unknown id leaves them so. A found question sets only
    // the index, a found answer also its question as parent.
    parent = QModelIndex();
    index = QModelIndex();
    const QStandardItem* best = nullptr;
    // Several items can share one key. Equal keys lie next to each other, so the walk ends at the
    // first different one, and the item earliest in list order wins whatever order the hash
    // yields.
    for (auto it = m_byGuid.constFind(guidKey(id)); it != m_byGuid.constEnd() && it.key() == guidKey(id); ++it) {
        if (!best || searchedBefore(it.value(), best))
            best = it.value();
    }
    if (!best)
        return;
    index = best->index();
    if (const QStandardItem* up = best->parent())
        parent = up->index();
}

QStandardItem* RoomQuestions::topLevelQuestion(const QString& guidText) const
{
    // Text comparison on the top level: the parsed key narrows the rows that can match.
    QStandardItem* best = nullptr;
    const QByteArray key = guidKey(guidFromString(guidText));
    for (auto it = m_byGuid.constFind(key); it != m_byGuid.constEnd() && it.key() == key; ++it) {
        QStandardItem* item = it.value();
        // Answers are passed over even if their id matches, and the stored text must equal the
        // wanted one exactly. Among duplicates the lowest row is taken.
        if (item->parent() || item->data(kQuestionGuidRole).toString() != guidText)
            continue;
        if (!best || item->row() < best->row())
            best = item;
    }
    return best;
}

// A strict order for duplicate ids: questions by row, then answers by their question's row and
// their own. The question at row 9 thus comes before the first answer of the question at row 0.
bool RoomQuestions::searchedBefore(const QStandardItem* a, const QStandardItem* b)
{
    const QStandardItem* pa = a->parent();
    const QStandardItem* pb = b->parent();
    if (!pa || !pb) {
        // Here at least one of the two is a question. Different parents mean that exactly one is,
        // and it goes first; equal parents are both null, so the rows decide.
        if (pa != pb)
            return !pa; // any question comes before any answer
        return a->row() < b->row();
    }
    if (pa != pb)
        return pa->row() < pb->row();
    return a->row() < b->row();
}

// ---- Rows ----

void RoomQuestions::addQuestionRow(const QuestionRecord& record, bool notify)
{
    const QString guidText = guidToString(record.m_questionId);
    const QVariant userId = QVariant::fromValue<qulonglong>(record.m_submitterId);
    QList<QStandardItem*> row;
    row.reserve(kQuestionColumns);

    // The number comes from the row count before the append: with 4 rows present the new one is
    // "5. ".
    auto* text = new QStandardItem(
        questionIcon(), QString::number(m_model->rowCount() + 1) + QStringLiteral(". ") + record.m_text);
    text->setEditable(false);
    // The id has to be on the item before appendRow, because the insertion signal fires inside
    // that call and the index reads the id there.
    text->setData(guidText, kQuestionGuidRole);
    text->setData(userId, kQuestionUserIdRole);
    // The text without its number; renumberFrom rebuilds the shown text from this role.
    text->setData(record.m_text, kQuestionAccessibleTextRole);
    row << text;

    auto* meToo = new QStandardItem(QString::number(record.m_count));
    meToo->setEditable(false);
    meToo->setCheckable(true);
    meToo->setData(false, kQuestionMeTooRole);
    meToo->setData(Qt::Unchecked, Qt::CheckStateRole);
    row << meToo;

    auto* submitter = new QStandardItem(record.m_submitter);
    submitter->setEditable(false);
    submitter->setData(userId, kQuestionUserIdRole);
    row << submitter;

    auto* time = new QStandardItem(timeText(record.m_time));
    time->setEditable(false);
    // The raw seconds stay with the cell so that setQuestionTimeFormat can format them again.
    time->setData(record.m_time, kQuestionTimeRole);
    row << time;

    auto* answer = new QStandardItem(answerIcon(), QString());
    answer->setEditable(false);
    row << answer;

    auto* remove = new QStandardItem(removeQuestionIcon(), QString());
    remove->setEditable(false);
    row << remove;

    // The model owns the row's items from here on.
    m_model->appendRow(row);
    m_notify.onQuestionAdded(text, nullptr, notify);
    // The user's own questions are not counted as unseen, nor is anything added with notify off.
    if (notify && record.m_submitterId != m_room.localUserId())
        m_unseen.insert(guidText);
}

void RoomQuestions::addAnswerRow(const QuestionRecord& record, bool notify)
{
    // An answer whose question is not in the list is dropped.
    QStandardItem* question = topLevelQuestion(guidToString(record.m_parentId));
    if (!question)
        return;
    const QString label = answerLabel(record.m_submitter, record.m_time);
    QString shown;
    // The text may already carry a name in front. One that starts with the submitter's name is
    // shown as it is. Otherwise the part up to the first ": " gives way to the label: in "Bob:
    // yes" the separator is at 3, and "yes" from position 5 is kept. A separator at position 0 or
    // at the very end cuts nothing, so "Note: " (4 + 2 is not below 6) is shown whole after the
    // label.
    const int separator = record.m_text.indexOf(QStringLiteral(": "));
    if (record.m_text.startsWith(record.m_submitter))
        shown = record.m_text;
    else if (separator > 0 && separator + 2 < record.m_text.size())
        shown = label + record.m_text.mid(separator + 2);
    else
        shown = label + record.m_text;

    const QString guidText = guidToString(record.m_questionId);
    auto* answer = new QStandardItem(answerIcon(), shown);
    answer->setEditable(true);
    answer->setData(question->data(kQuestionGuidRole).toString(), kAnswerQuestionRole);
    answer->setData(guidText, kQuestionGuidRole);
    answer->setData(QVariant::fromValue<qulonglong>(record.m_submitterId), kQuestionUserIdRole);
    // The text as received is kept apart from the shown one, together with name, label and time,
    // so that later updates can compose the display anew.
    answer->setData(record.m_text, kAnswerTextRole);
    answer->setData(record.m_submitter, kAnswerNameRole);
    answer->setData(label, kAnswerLabelRole);
    answer->setData(record.m_time, kQuestionTimeRole);
    // Appending to the question item raises the model's insertion signal with the question as
    // parent, which puts the answer into the index.
    question->appendRow(answer);
    m_notify.onQuestionAdded(question, answer, notify);
    if (notify && question->data(kQuestionUserIdRole).toULongLong() != m_room.localUserId())
        m_unseen.insert(guidText);
}

void RoomQuestions::updateQuestionRow(int row, const QuestionRecord& record)
{
    // The row with the found index's number on the top level (for a question, the question itself).
    if (QStandardItem* text = m_model->item(row, kQuestionTextColumn)) {
        text->setText(record.m_text);
        text->setData(record.m_text, kQuestionAccessibleTextRole);
    }
    if (QStandardItem* meToo = m_model->item(row, kQuestionMeTooColumn))
        meToo->setText(QString::number(record.m_count));
    if (QStandardItem* time = m_model->item(row, kQuestionTimeColumn)) {
        time->setData(record.m_time, kQuestionTimeRole);
        time->setText(timeText(record.m_time));
    }
}

void RoomQuestions::updateAnswerItem(QStandardItem* item, const QuestionRecord& record)
{
    if (!item)
        return;
    item->setData(record.m_time, kQuestionTimeRole);
    item->setData(record.m_text, kAnswerTextRole);
    item->setData(record.m_submitter, kAnswerNameRole);
    // The old label must be read before the new one overwrites it two lines on.
    const QString oldLabel = item->data(kAnswerLabelRole).toString();
    const QString label = answerLabel(record.m_submitter, record.m_time);
    item->setData(label, kAnswerLabelRole);
    QString text = record.m_text;
    // Text that includes the previous label would otherwise show two of them. With the old label
    // "Ann 4/3/24 13:05 : ", a text of that label plus "yes" is cut to "yes" before the new label
    // goes in front.
    if (!oldLabel.isEmpty() && text.contains(oldLabel))
        text.remove(oldLabel);
    item->setText(label + text);
    item->setData(record.m_text, kQuestionAccessibleTextRole);
}

// The notifier hears of a removal only if the id was still unseen; a second call for the same id
// does nothing.
void RoomQuestions::takeUnseen(const QString& guidText)
{
    if (m_unseen.remove(guidText))
        m_notify.onQuestionRemoved();
}

void RoomQuestions::renumberFrom(int row)
{
    for (int r = row; r < m_model->rowCount(); ++r) {
        QStandardItem* text = m_model->item(r, kQuestionTextColumn);
        if (!text)
            continue;
        text->setText(
            QString::number(r + 1) + QStringLiteral(". ") + text->data(kQuestionAccessibleTextRole).toString());
    }
}

// ---- Time format ----

void RoomQuestions::setQuestionTimeFormat()
{
    // Called without a real change, this leaves the rows and the kept offsets alone.
    if (m_prefs.times24HrFormat == m_times24HrFormat && m_prefs.dateDMYformat == m_dateDMYformat)
        return;
    m_times24HrFormat = m_prefs.times24HrFormat;
    m_dateDMYformat = m_prefs.dateDMYformat;
    // Has the zone asked again for each span while the texts are rebuilt.
    m_offsets.clear();
    // Must come before the loop, since timeText and answerLabel below format with it.
    gDateTimeFormat = questionDateTimeFormat(m_dateDMYformat, m_times24HrFormat);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (QStandardItem* time = m_model->item(r, kQuestionTimeColumn))
            time->setText(timeText(time->data(kQuestionTimeRole).toUInt()));
        QStandardItem* question = m_model->item(r, kQuestionTextColumn);
        for (int c = 0; question && c < question->rowCount(); ++c) {
            QStandardItem* answer = question->child(c);
            if (!answer)
                continue;
            const QString label
                = answerLabel(answer->data(kAnswerNameRole).toString(), answer->data(kQuestionTimeRole).toUInt());
            // The stored label follows the shown one, because updateAnswerItem looks for it in the
            // next text.
            answer->setData(label, kAnswerLabelRole);
            answer->setText(label + answer->data(kAnswerTextRole).toString());
        }
    }
}

// ---- The page ----

QString RoomQuestions::questionsHtml(
    const QAbstractItemModel* model, const QList<int>& hiddenRows, const QList<int>& hiddenColumns) const
{
    static const char* const kStyles[] = {
        "BODY { background-color: white; color:black; }",
        "TD { font-size: 10pt; font-family: Arial; font-weight: normal; }",
        ".Text { font-size: 10pt; font-family: Arial; font-weight: normal; }",
        ".TextWhite { font-size: 10pt; font-family: Arial; font-weight: normal; color: white; }",
        ".BGCLightGray { background-color: #F0F0F0; }",
        ".BGCDarkGray { background-color: #DFDFDF; }",
        ".BGCLightYellow { background-color: #FFFFDC; }",
        ".BGCDarkBlue { background-color: #1A4C95; }",
    };
    QString page;
    const auto line = [&page](const QString& text) {
        page += text;
        page += QStringLiteral("\r\n");
    };
    line(QStringLiteral("<html><head>"));
    line(QStringLiteral("<title>") + esc(m_room.roomName() + QStringLiteral(": ") + tr("Questions"))
        + QStringLiteral("</title>"));
    line(QStringLiteral("<style>"));
    for (const char* style : kStyles)
        line(QString::fromLatin1(style));
    line(QStringLiteral("</style>"));
    line(QStringLiteral("</head>"));
    line(QStringLiteral("<body BGCOLOR=#FFFFFF>"));
    line(QStringLiteral("<table border=0 CELLPADDING=4>"));
    line(QStringLiteral("<tr CLASS=\"BGCDarkBlue\">"));
    line(QStringLiteral("<th ALIGN=\"left\" CLASS=\"TextWhite\"> </th>"));
    // Without a model the page ends after the table's first heading row.
    if (!model) {
        line(QStringLiteral("</tr>"));
        line(QStringLiteral("</table></html>"));
        return page;
    }
    const auto* standard = qobject_cast<const QStandardItemModel*>(model);
    QList<int> columns;
    // Leaves out the last two columns, the answer and remove icons: with 6 columns c runs from 0
    // to 3.
    for (int c = 0; c <= model->columnCount() - 3; ++c) {
        if (!hiddenColumns.contains(c))
            columns << c;
    }
    for (int c : columns) {
        // A standard model answers for a column without a header item with its number, so the item
        // itself is checked; other model types offer only their header data.
        const bool hasHeader
            = standard ? standard->horizontalHeaderItem(c) != nullptr : model->headerData(c, Qt::Horizontal).isValid();
        if (hasHeader)
            line(QStringLiteral("<th ALIGN=\"left\" CLASS=\"TextWhite\">")
                + esc(model->headerData(c, Qt::Horizontal).toString()) + QStringLiteral("</th>"));
    }
    line(QStringLiteral("</tr>"));
    // A set, so that the test for each row does not search the whole list.
    const QSet<int> hidden(hiddenRows.begin(), hiddenRows.end());
    for (int r = 0; r < model->rowCount(); ++r) {
        if (hidden.contains(r))
            continue;
        line(QStringLiteral("<th ALIGN=\"left\">") + esc(tr("Q")) + QStringLiteral("</th>"));
        for (int c : columns) {
            const QModelIndex cell = model->index(r, c);
            const bool hasItem = standard ? standard->item(r, c) != nullptr : cell.isValid();
            // Cell texts come from participants and pass through esc, so a "<" typed in a question
            // shows as a character and does not start a tag.
            if (hasItem)
                line(QStringLiteral("<td> ") + esc(cell.data().toString()) + QStringLiteral(" </td>"));
        }
        line(QStringLiteral("</tr>"));
        // Answers are the child rows of the question's column 0 and only that column has them.
        // They are written whatever columns are hidden.
        const QModelIndex question = model->index(r, 0);
        for (int a = 0; a < model->rowCount(question); ++a) {
            line(QStringLiteral("<th ALIGN=\"left\">") + esc(tr("- A")) + QStringLiteral("</th>"));
            line(QStringLiteral("<td> ") + esc(model->index(a, 0, question).data().toString())
                + QStringLiteral(" </td>"));
            line(QStringLiteral("</tr>"));
        }
    }
    line(QStringLiteral("</table></html>"));
    return page;
}

// Returns the absolute folder of the written file, or an empty string when the path is empty, the
// file can't be opened or the folder isn't there. An existing file is replaced.
QString RoomQuestions::writeQuestionsHtml(const QString& path, const QAbstractItemModel* model,
    const QList<int>& hiddenRows, const QList<int>& hiddenColumns) const
{
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QString();
    // The UTF-8 byte order mark. The page names no character set of its own, so this is what tells
    // a reader the encoding.
    file.write("\xEF\xBB\xBF");
    file.write(questionsHtml(model, hiddenRows, hiddenColumns).toUtf8());
    file.close();
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    return folder.exists() ? info.absolutePath() : QString();
}

// ---- The GUID index ----

void RoomQuestions::track(QStandardItem* item)
{
    if (!item)
        return;
    const QByteArray key = itemKey(item);
    // The key is also kept per item, because after a change of the id the item no longer tells
    // under which key it was filed.
    m_guidOf.insert(item, key);
    m_byGuid.insert(key, item);
}

void RoomQuestions::untrack(QStandardItem* item)
{
    auto it = m_guidOf.find(item);
    if (it == m_guidOf.end())
        return;
    // Removes this item's entry alone; others with the same key stay findable.
    m_byGuid.remove(it.value(), item);
    m_guidOf.erase(it);
}

// Goes through the children first, so a question's answers leave the index with it. Items that
// were not indexed pass through untrack without effect.
void RoomQuestions::untrackBelow(QStandardItem* item)
{
    if (!item)
        return;
    for (int c = 0; c < item->rowCount(); ++c)
        untrackBelow(item->child(c));
    untrack(item);
}

void RoomQuestions::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    QStandardItem* up = parent.isValid() ? m_model->itemFromIndex(parent) : m_model->invisibleRootItem();
    // A parent that has a parent itself is an answer, so rows below answers stay out of the index.
    if (!up || (parent.isValid() && up->parent()))
        return; // only questions and their answers are looked up
    // Only column 0 is indexed; the other cells of a question are reached through its row number.
    for (int r = first; r <= last; ++r)
        track(up->child(r, 0));
}

// Has to run on the signal before the removal: the items still exist and can be walked, while
// afterwards the index would hold pointers to deleted items.
void RoomQuestions::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    QStandardItem* up = parent.isValid() ? m_model->itemFromIndex(parent) : m_model->invisibleRootItem();
    if (!up)
        return;
    for (int r = first; r <= last; ++r)
        untrackBelow(up->child(r, 0));
}

// Runs for every item change in the model, including texts and check marks, so it leaves early
// unless an indexed item's id has really changed.
void RoomQuestions::onItemChanged(QStandardItem* item)
{
    auto it = m_guidOf.find(item);
    if (it == m_guidOf.end())
        return;
    const QByteArray key = itemKey(item);
    if (key == it.value())
        return;
    // The old entry is removed under the remembered key before that key is overwritten; the other
    // way round it could no longer be found.
    m_byGuid.remove(it.value(), item);
    it.value() = key;
    m_byGuid.insert(key, item);
}
