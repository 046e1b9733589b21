#pragma once
// The room's questions as a six-column item model: one top-level row per question in arrival order,
// its answers as one-item child rows under the question's first item. Changes come only from the room
// server (a question, an answer, a delete, a delete of all, a new "me too" count); questions and
// answers that arrived live and concern somebody else are kept in an unseen set that the room window
// counts. The list is also written as an HTML page. Works on the room protocol and reports through the
// room model's notifications. GUI thread only.
//
// Lookups by GUID go through an index kept in step with the model (the panel adds and edits answer
// rows itself), so a long list loads without scanning every row for each message.
#include "base/guid.h"
#include "store/chatRecords.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>

class QAbstractItemModel;
class QIcon;
class QStandardItem;
class QStandardItemModel;
class QuestionRecord;
class RoomApi;
class RoomModelNotify;
class UserPrefs;

// Data roles of the questions model.
constexpr int kQuestionAccessibleTextRole = Qt::AccessibleTextRole; // 11: the question text alone
constexpr int kQuestionUserIdRole = Qt::UserRole + 1; // 257: submitter or answerer id (u64)
constexpr int kAnswerTextRole = Qt::UserRole + 2; // 258: the answer text as received
constexpr int kAnswerNameRole = Qt::UserRole + 3; // 259: the answerer's name
constexpr int kAnswerLabelRole = Qt::UserRole + 4; // 260: name, " ", time text, ": "
constexpr int kQuestionGuidRole = Qt::UserRole + 21; // 277: GUID text of the question or answer
constexpr int kQuestionMeTooRole = Qt::UserRole + 22; // 278: this user said "me too" (bool)
constexpr int kAnswerQuestionRole = Qt::UserRole + 25; // 281: GUID text of the question answered
constexpr int kQuestionTimeRole = Qt::UserRole + 41; // 297: seconds since 1970 (u32)

// Columns of a question row.
constexpr int kQuestionTextColumn = 0;
constexpr int kQuestionMeTooColumn = 1;
constexpr int kQuestionSubmitterColumn = 2;
constexpr int kQuestionTimeColumn = 3;
constexpr int kQuestionAnswerColumn = 4;
constexpr int kQuestionRemoveColumn = 5;
constexpr int kQuestionColumns = 6;

extern const char* const kQuestionIcon;
extern const char* const kAnswerIcon;
extern const char* const kRemoveQuestionIcon;

// The icons of the rows (GUI thread only).
const QIcon& questionIcon();
const QIcon& answerIcon();
const QIcon& removeQuestionIcon();

// The shared date-time format for the two options.
QString questionDateTimeFormat(bool dateDMYformat, bool times24HrFormat);
// Seconds since 1970 as local date and time in the shared format.
QString questionTimeText(uint32_t seconds);

class RoomQuestions {
public:
    // The options record belongs to the room model and is read again by setQuestionTimeFormat. The
    // constructor applies its time options to the shared format.
    RoomQuestions(RoomApi& room, RoomModelNotify& notify, const UserPrefs& prefs);
    ~RoomQuestions();
    RoomQuestions(const RoomQuestions&) = delete;
    RoomQuestions& operator=(const RoomQuestions&) = delete;

    QStandardItemModel* model() const { return m_model; }

    // The room protocol's callbacks. The record belongs to the callee and is deleted on every path.
    void onQuestionAdd(QuestionRecord* record, bool notify);
    void onQuestionDel(const Guid& id);
    void onQuestionDelAll();
    void onQuestionMeToo(const Guid& id, uint32_t count);

    // The first question (parent invalid) or else the first answer (parent its question) whose GUID
    // is id; both invalid when there is none.
    void findQuestion(const Guid& id, QModelIndex& parent, QModelIndex& index) const;

    // Re-applies the options' time format to every row when either option changed.
    void setQuestionTimeFormat();

    const QSet<QString>& unseen() const { return m_unseen; }
    // The room window empties it whenever the questions pane is shown or hidden.
    void clearUnseen() { m_unseen.clear(); }

    // The page of the model's rows and columns 0 to column count - 3, less the hidden ones.
    QString questionsHtml(
        const QAbstractItemModel* model, const QList<int>& hiddenRows, const QList<int>& hiddenColumns) const;
    // Writes the page as UTF-8 with a byte-order mark; the file's folder, empty when nothing was written.
    QString writeQuestionsHtml(const QString& path, const QAbstractItemModel* model, const QList<int>& hiddenRows,
        const QList<int>& hiddenColumns) const;

private:
    void addQuestionRow(const QuestionRecord& record, bool notify);
    void addAnswerRow(const QuestionRecord& record, bool notify);
    void updateQuestionRow(int row, const QuestionRecord& record);
    void updateAnswerItem(QStandardItem* item, const QuestionRecord& record);
    QStandardItem* topLevelQuestion(const QString& guidText) const;
    void takeUnseen(const QString& guidText);
    void renumberFrom(int row);
    // As questionTimeText.
    QString timeText(uint32_t seconds) const;
    QString answerLabel(const QString& name, uint32_t time) const;

    // ---- The GUID index ----
    void track(QStandardItem* item);
    void untrack(QStandardItem* item);
    void untrackBelow(QStandardItem* item);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onItemChanged(QStandardItem* item);
    // Whether a comes before b in the search order (questions first, then answers by position).
    static bool searchedBefore(const QStandardItem* a, const QStandardItem* b);

    RoomApi& m_room;
    RoomModelNotify& m_notify;
    const UserPrefs& m_prefs;
    QStandardItemModel* m_model = nullptr;
    QSet<QString> m_unseen;
    bool m_times24HrFormat = true;
    bool m_dateDMYformat = false;
    // Every first-column item by its parsed role-277 GUID, and the GUID each item is filed under.
    QMultiHash<QByteArray, QStandardItem*> m_byGuid;
    QHash<QStandardItem*, QByteArray> m_guidOf;
    // Local offsets from UTC in seconds, by quarter hour since 1970.
    mutable QHash<qint64, int> m_offsets;
    QList<QMetaObject::Connection> m_connections;
};
