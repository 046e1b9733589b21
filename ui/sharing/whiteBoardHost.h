#pragma once
// What a whiteboard asks of the room it shows: the room's protocol, the rows of the content tree and of
// the people list, the tree's icon marks, and the notifications the room window follows. The room
// bridge implements it; the notifications do nothing unless the room window overrides them.
#include "base/guid.h"

#include <QPixmap>
#include <cstdint>

class QStandardItem;
class QWidget;
class RoomApi;
class WhiteBoard;

class WhiteBoardHost {
public:
    virtual RoomApi* boardRoom() = 0;
    // The content tree's row of the item, null when none.
    virtual QStandardItem* boardContentRow(const Guid& itemId) = 0;
    // The people list's row of the user (column 0: display text, picture as the icon), null when absent.
    virtual QStandardItem* boardUserRow(uint64_t userId) = 0;
    virtual bool boardIsBookmarked(const Guid& itemId) = 0;
    virtual void boardUpdateItemIcon(QStandardItem* row, const Guid& itemId) = 0;
    virtual void boardSetStartPageIcon(QStandardItem* row) = 0;
    // A text box got the focus: the stage's text tool switches off.
    virtual void onWhiteBoardTextStarted() { }
    virtual void onWhiteBoardAnnotationAdded() { }
    virtual void onThumbnailChanged(const QPixmap& thumbnail, const Guid& itemId) { }

    // ---- Editing the board (whiteBoardHost.cpp) ----
    // Whether the bytes fit the room's storage; otherwise the room's warning shows over the parent.
    virtual bool boardCheckStorageLimit(int64_t bytes, QWidget* parent);
    // The board's "Erase all annotations": asked first, and erased when confirmed with the permission.
    virtual void onWhiteBoardEraseAll(WhiteBoard* board);

protected:
    ~WhiteBoardHost() = default;
};
