#pragma once
// What the room window needs of every view that shows one content item in a pane of its own: the
// centre stage, the notes editor, the table, the timer and survey views, the business-card, web-link,
// task-list and hosted-video views. Each view is a widget the window shows and hides; it knows the item
// it shows, follows the room's permissions and the screen's scale, and asks for the previous or next
// page. GUI thread only.
#include "base/guid.h"

#include <QWidget>

class RoomContentView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~RoomContentView() override;

    // The item shown, a null id when none.
    virtual Guid itemId() const = 0;
    // Re-reads the local user's permissions from the room and shows or hides the guarded controls.
    virtual void applyPermissions() = 0;
    // Re-applies every fixed size for the screen's factor (1.0 at 96 DPI).
    virtual void applyScaleFactor(double factor) = 0;

signals:
    void pageLeft();
    void pageRight();
};
