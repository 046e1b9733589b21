#pragma once
// The questions pane of the room window: the room's questions in a tree, an input box for new
// questions, "me too", removing questions and answers, deleting all, saving the list as an HTML page
// and opening it for printing. Answers are typed inline in the tree. Every action is a request to the
// room server; the questions model changes when the server's messages come back. GUI thread only.
#include "base/guid.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class MyItemDelegate;
class QAbstractItemModel;
class QAction;
class QMenu;
class QMgrTreeView;
class QStandardItem;
class QStandardItemModel;
class QtSaveAsDialog;
class RoomModel;
class Vedit;

// The longest question or answer, and the most questions a list holds.
constexpr int kMaxQuestionChars = 2500;
constexpr int kMaxQuestionRows = 2500;

class QuestionMgr : public QWidget {
    Q_OBJECT
public:
    QuestionMgr(QWidget* parent, RoomModel* room, QAbstractItemModel* model);
    ~QuestionMgr() override;

    // ---- Set by the room window and the chat and questions tab ----
    void setAnonymous(bool on) { m_anonymous = on; }
    void setCanAddQuestions(bool on);
    void setCanAnswer(bool on);
    void setCanDeleteQuestions(bool on);
    void setViewAllQuestions(bool on);
    void setOwnName(const QString& name) { m_ownName = name; }
    void setOwnUserId(uint64_t id) { m_ownUserId = id; }
    void setLanguage(const QString& code) { m_language = code; }
    int unreadCount() const { return m_unreadCount; }
    void setUnreadCount(int n) { m_unreadCount = n; }
    // The room model raised onQuestionAdded; the answer may be null.
    void onQuestionAdded(QStandardItem* question, QStandardItem* answer);

    // Sends or deletes the edited answer at index.
    void commitAnswer(const QModelIndex& index);
    // Writes the list, as the tree shows it, to the file.
    void writeQuestionsFile(const QString& path);

    // ---- For the tree and its delegate ----
    QMgrTreeView* tree() const { return m_tree; }
    Vedit* input() const { return m_input; }
    MyItemDelegate* delegate() const { return m_delegate; }
    QModelIndex editedIndex() const { return m_editedIndex; }
    void setEditedIndex(const QModelIndex& index) { m_editedIndex = index; }
    QStandardItem* questionsItem(const QModelIndex& index) const;
    bool anonymous() const { return m_anonymous; }
    bool canAnswer() const { return m_canAnswer; }
    bool canAddQuestions() const { return m_canAddQuestions; }
    bool canDeleteQuestions() const { return m_canDeleteQuestions; }
    bool viewAllQuestions() const { return m_viewAllQuestions; }
    bool newAnswerPending() const { return m_newAnswerPending; }
    const QString& saveFolder() const { return m_saveFolder; }
    QtSaveAsDialog* saveDialog() const;
    double scale() const { return m_scale; }

public slots:
    void onAddQuestion();
    void onConfirmDelete();
    void onDeleteBtn();
    void deleteAll();
    void onSaveButton();
    void onPrintButton();
    void onSaveFileSelected();
    void onClickedItem(const QModelIndex& index);
    void applyScaleFactor();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startNewAnswer(const QModelIndex& question);
    void applyColumnWidths();
    void showMessage(const QString& text, QWidget* parent = nullptr);
    void showPermissionMessage();
    QString submitterName() const;

    RoomModel* m_room;
    QAbstractItemModel* m_model;
    QStandardItemModel* m_items; // the same model, for its items
    QMgrTreeView* m_tree = nullptr;
    MyItemDelegate* m_delegate = nullptr;
    Vedit* m_input = nullptr;
    QPersistentModelIndex m_editedIndex;
    Guid m_pendingDeletion;
    QString m_ownName;
    uint64_t m_ownUserId = 0;
    QString m_language;
    bool m_anonymous = false;
    bool m_canAnswer = false;
    bool m_canAddQuestions = true;
    bool m_viewAllQuestions = false;
    bool m_canDeleteQuestions = false;
    bool m_newAnswerPending = false;
    QAction* m_deleteAllAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_printAction = nullptr;
    QMenu* m_menu = nullptr;
    QPointer<QtSaveAsDialog> m_saveDialog;
    QString m_saveFolder;
    int m_unreadCount = 0;
    double m_scale = 1.0;
};
