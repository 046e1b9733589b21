#pragma once
// What recording asks of the room window it records: the window's recording entry and indicator, the
// tool bar beside it, its layout, the recording bot's window, a new local recorder, and the parts of the
// window's picture the local recorder's frames are composed of. The room window implements it; a room
// bridge without a window has none.
#include <QList>
#include <QPoint>
#include <QString>

class MediaWidget;
class QAction;
class QImage;
class QLabel;
class QPainter;
class QSize;
class QWidget;
class RecordToolBar;
class VMsgReceiver;

// What the recording asks of the room window it records.
class RoomRecordingHost {
public:
    // The top bar's recording entry and status indicator; either may be null.
    virtual QAction* recordingAction() const = 0;
    virtual QLabel* recordingIndicatorLabel() const = 0;
    // A new recording tool bar beside the window.
    virtual RecordToolBar* createRecordToolBar() = 0;
    virtual void relayoutForRecording() = 0;
    // A client started as recording bot: the people pane closes and the window takes the bot's size.
    virtual void prepareRecordingBotWindow() = 0;
    // The local recorder for the folder, started, with one reference for the caller.
    virtual VMsgReceiver* makeRecorder(const QString& folder) = 0;

    // ---- The parts of the room's picture ----
    // Where the picture is grabbed, and the pointer's place on screen.
    virtual QWidget* recordingMainArea() const = 0;
    virtual QPoint recordingCursorPos() const = 0;
    // The participants' tiles in the room's order; whether one carries annotations.
    virtual QList<MediaWidget*> recordingTiles() const = 0;
    virtual bool tileHasAnnotations(MediaWidget* tile) const = 0;
    // The content panes whose showing makes the picture worth grabbing.
    virtual QList<QWidget*> recordingContentPanes() const = 0;
    // The rows at the top of the main area that the picture leaves out (the stage's tool bar).
    virtual int recordingTopInset() const = 0;
    // The window's background at that size, and the pointer drawn into the picture.
    virtual void paintRecordingBackground(QPainter& painter, const QSize& size) = 0;
    virtual QImage recordingPointerImage() const = 0;

protected:
    ~RoomRecordingHost() = default;
};
