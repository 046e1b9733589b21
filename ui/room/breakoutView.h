#pragma once
// The breakout panel of a main room: a tree of the breakouts and their members with a context menu of
// commands, drops of people from the room's people list, drags of members and breakouts within the
// tree, and the add and rename dialogs. Every command is one request to the room server; the tree shows
// the breakout model, which changes only with the server's answers. GUI thread only.
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <QWidget>
#include <cstdint>

class AddBreakoutDlg;
class ModifyBreakoutDlg;
class QAction;
class QCheckBox;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMimeData;
class QToolButton;
class RoomModel;

class BreakoutTree : public QTreeView {
    Q_OBJECT
public:
    explicit BreakoutTree(RoomModel* room, QWidget* parent = nullptr);

    // The room window's people list: the one source of people drags taken here.
    void setRoom(QWidget* peopleList) { m_peopleList = peopleList; }
    QWidget* peopleList() const { return m_peopleList; }
    // Accepting drops and starting drags, together.
    void setDragDropEnabled(bool on);

    // What the drag and drop events do, with the drag's source passed in.
    bool acceptsDrag(const QMimeData* data, const QObject* source) const;
    void dropFrom(QDropEvent* event, const QObject* source);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void dropPeople(const QByteArray& bytes, uint64_t targetId, const QString& targetName);
    void dropTreeRow(uint64_t targetId, const QString& targetName, int targetPosition);
    void notice(const QString& text);

    RoomModel* m_room;
    QPointer<QWidget> m_peopleList;
};

class BreakoutView : public QWidget {
    Q_OBJECT
public:
    explicit BreakoutView(RoomModel* room, QWidget* parent = nullptr);
    ~BreakoutView() override;

    BreakoutTree* tree() const { return m_tree; }
    QCheckBox* allowNavBox() const { return m_allowNavBox; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QToolButton* closeButton() const { return m_closeButton; }
    // The open dialogs, none while closed.
    AddBreakoutDlg* addDialog() const;
    ModifyBreakoutDlg* modifyDialog() const;
    RoomModel* room() const { return m_room; }

    void setRoom(QWidget* peopleList);
    void applyPermissions();
    void setAllowNavChecked(bool allowed);
    // Closes an open add or rename dialog.
    void closeDialogs();
    // Fills the menu that a right click at the position (panel coordinates) offers, selecting the row
    // there first.
    void fillContextMenu(QMenu& menu, const QPoint& pos);

    // The selection that the last click or menu picked.
    uint64_t selectedBreakoutId() const { return m_selectedId; }
    const QString& selectedName() const { return m_selectedName; }
    uint64_t insertPosition() const { return m_insertPosition; }
    uint64_t selectedMemberId() const { return m_selectedMemberId; }
    const QString& selectedMemberName() const { return m_selectedMemberName; }

public slots:
    void onAddBreakoutRoom();
    void onAddBreakoutClosed();
    void onModifyBreakoutRoom();
    void onModifyBreakoutClosed();
    void onDeleteBreakoutRoom();
    void onDeleteAllBreakoutRooms();
    void onDeleteYes();
    void onDeleteAllYes();
    void onEndBreakoutForAll();
    void onEndBreakoutForRoom();
    void onEndBreakout();
    void onSendMessageForAll();
    void onSendMessageForRoom();
    void onSendMessage();
    void toggleAllowNav(bool checked);
    void onReqEnter();
    void onAutoAssign();
    void onClicked(const QModelIndex& index);
    void onDoubleClickedItem(const QModelIndex& index);
    void onClose();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool manages() const;
    // Sends the local user into the breakout of the row, under that breakout's own name.
    void enterBreakout(const QModelIndex& index);
    // Asks for a message until it is not blank; false when cancelled.
    bool askMessage(const QString& title, QString& text);
    void sendMessageTo(uint8_t scope, uint64_t breakoutId, uint64_t userId, const QString& title);
    QString ownName() const;

    RoomModel* m_room;
    BreakoutTree* m_tree = nullptr;
    QCheckBox* m_allowNavBox = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_closeButton = nullptr;

    uint64_t m_selectedId = 0;
    QString m_selectedName;
    uint64_t m_insertPosition = 0;
    uint64_t m_selectedMemberId = 0;
    QString m_selectedMemberName;
    QPointer<AddBreakoutDlg> m_addDlg;
    QPointer<ModifyBreakoutDlg> m_modifyDlg;

    QAction* m_addAct = nullptr;
    QAction* m_renameAct = nullptr;
    QAction* m_deleteAct = nullptr;
    QAction* m_deleteAllAct = nullptr;
    QAction* m_removeAct = nullptr;
    QAction* m_endAllAct = nullptr;
    QAction* m_endOneAct = nullptr;
    QAction* m_messageMemberAct = nullptr;
    QAction* m_messageAllAct = nullptr;
    QAction* m_messageRoomAct = nullptr;
    QAction* m_autoAssignAct = nullptr;
    QAction* m_enterAct = nullptr;
};

// The mode byte of a breakout send: 3 for a participant, 1 otherwise.
uint8_t breakoutSendMode(bool participant);
