#pragma once
// A media tile: one stream of a room (a participant's camera, a shared desktop in a window of its own,
// or the local camera's preview). The room session hands it pictures through VideoPlayerInterface; its
// surface paints them; its title bar carries the fit, zoom, pause, snapshot, picture-in-picture, pin
// and remote-control buttons; input captured on a controlled desktop leaves as batched signals.
// GUI thread only.
#include "engine/videoPlayerInterface.h"
#include "ui/foundation/videoLayouts.h"

#include "base/guid.h"
#include "protocol/mgrApiTypes.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <memory>

class DBSubItem;
class MediaSurface;
class MyAnnotation;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class RoomApi;

// The kind of a room media stream, as the room server announces it.
enum StreamType { StreamCamera = 0, StreamDesktop = 1, StreamOther = 2 };

class MediaWidget : public QWidget, public VideoPlayerInterface {
    Q_OBJECT
public:
    // Mouse record kinds.
    static constexpr int kMouseLeft = 1;
    static constexpr int kMouseRight = 2;
    static constexpr int kMouseMiddle = 4;
    static constexpr int kMouseWheel = 88;
    static constexpr int kMouseDoubleClick = 99;
    static constexpr int kMouseMove = 255;

    static constexpr int kMouseFlushMs = 50;
    static constexpr int kKeyFlushMs = 100;
    static constexpr int kPointerRepaintMs = 30;
    static constexpr int kFrameRateTickMs = 1000;
    static constexpr int kAnalysisUploadGapMs = 1500;
    // Region queue bounds: below kSlowFrameRate frames a second, at most kSlowRegionLists lists.
    static constexpr int kSlowFrameRate = 11;
    static constexpr int kSlowRegionLists = 6;
    static constexpr int kRegionLists = 10;
    // At most this many rectangles are pixelated in one picture (the decoder's bound of one message).
    static constexpr int kMaxPixelatedRegions = 4096;
    static constexpr int kKeyFrameHoldFrames = 3;
    static constexpr int kPausedFramesToRun = 2;
    static constexpr int kPicInPicWidth = 160;
    static constexpr int kPicInPicHeight = 120;

    MediaWidget(RoomApi* room, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MediaWidget() override;

    // ---- VideoPlayerInterface ----
    void onSpeakingStarted(uint64_t userId) override;
    void onSpeakingStopped(uint64_t userId) override;
    // The tile takes the annotation over and returns true; an id already on the tile is refused (false)
    // and the caller keeps it. index: the stacking place, appended when outside the list.
    virtual bool addAnnotation(MyAnnotation* annotation, int index);
    // The former index of the removed annotation, -1 when none had that id.
    virtual int removeAnnotation(const Guid& id);
    // Hooks that report the user's edits; the annotating tile sends them, a plain tile does nothing.
    virtual void annotationCreated(MyAnnotation* annotation, bool flag) { }
    virtual void annotationChanged(MyAnnotation* annotation, bool final) { }
    // option: the rotation, 1 to 3 quarter turns clockwise.
    void showVideoFrame(
        const QImage& picture, bool keyFrame, int codecType, int option, const FrameRectList* regions) override;
    void showImage(const QImage& picture) override;
    virtual void deleteAnnotation(const Guid& id) { }

    // ---- State set by the room window, the video panel and the settings page ----
    void setStreamType(int type);
    int streamType() const { return m_kind; }
    void setOwner(uint64_t userId, uint16_t streamId)
    {
        m_userId = userId;
        m_streamId = streamId;
    }
    void setLocalPreview(bool on);
    bool isLocalPreview() const { return m_localPreview; }
    void setTitleVisible(bool on);
    void setIsVideo(bool on) { m_isVideo = on; }
    bool isVideo() const { return m_isVideo; }
    void setPictureMargin(bool on) { m_pictureMargin = on; }
    bool pictureMargin() const { return m_pictureMargin; }
    void setTitleText(const QString& text, bool firstWordOnly = false, bool relayout = true);
    QString titleText() const { return m_titleText; }
    void setStatusText(const QString& text);
    QString statusText() const { return m_statusText; }
    int statusTextWidth() const { return m_statusWidth; }
    QString pausedStatusText() const { return m_pausedStatusText; }
    int pausedStatusTextWidth() const { return m_pausedStatusWidth; }
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    bool isSpeakingNow() const { return m_speaking; }
    bool showName() const { return m_showName; }
    void setPlaceholderImage(const QString& path);
    QString placeholderImage() const { return m_placeholderPath; }
    void clearPicture(bool wait);
    void setScalingMode(int mode);
    void setStretch(bool fit);
    bool stretch() const { return m_fit; }
    void setSnapAllowed(bool allowed);
    void setRemoteControlActive(bool active);
    bool remoteControlActive() const { return m_remoteControl; }
    void setPresenterId(uint64_t id) { m_presenterId = id; }
    uint64_t presenterId() const { return m_presenterId; }
    void setPinned(bool pinned);
    bool isPinned() const;
    bool isPicInPic() const;
    void setPicInPicChecked(bool on);
    void setPicInPicVisible(bool visible);
    void showPicInPic(QWidget* smallTile);
    void setPressMode(bool good);
    void setSwitchCameraEnabled(bool) { }
    bool hasDrawingTool() const { return m_drawingTool != 0; }
    void setPointerType(int type);
    void setAnnotating(bool on) { m_annotating = on; }
    bool annotating() const { return m_annotating; }
    void setCameraIndex(int index) { m_cameraIndex = index; }
    int cameraIndex() const { return m_cameraIndex; }
    // Tile state that the room window's recording reads: a window of its own, the stream's picture size.
    void setOwnWindow(bool on) { m_ownWindow = on; }
    bool ownWindow() const { return m_ownWindow; }
    void setStreamSize(QSize size) { m_streamSize = size; }
    QSize streamSize() const { return m_streamSize; }

    // Other participants' pointers, keyed by user id.
    void addUserPointer(uint64_t userId, const QString& name, const QPixmap& picture, int x, int y, int type);
    void updateUserPointer(uint64_t userId, int x, int y, int type);
    bool hasUserPointer(uint64_t userId) const;
    void removeUserPointer(uint64_t userId);

    // ---- Picture path state ----
    uint32_t receivedFrames() const { return m_receivedFrames; }
    uint32_t framesPerSecond() const { return m_framesPerSecond; }
    int pendingRegionLists() const { return m_regionQueue.size(); }
    uint32_t paintedFrames() const { return m_paintedFrames; }
    void countPaintedFrame() { ++m_paintedFrames; }
    // The process-wide key-frame countdown of desktop-sharing VP8 tiles.
    static int keyFrameCountdown();
    static void resetKeyFrameCountdownForTest();
    // The width a region is shrunk to before it is blown up again (0: left as it is).
    static int pixelationWidth(int width);

    // ---- Annotations ----
    const QList<MyAnnotation*>& annotations() const { return m_annotations; }
    MyAnnotation* findAnnotation(const Guid& id) const;
    bool hasSelection() const;
    MyAnnotation* selectedAnnotation() const { return m_selected; }
    void selectAnnotation(MyAnnotation* annotation);
    MyAnnotation* annotationBeingDrawn() const { return m_beingDrawn; }
    bool textPermission() const { return m_textPermission; }
    void setAnnotationColor(const QColor& colour);
    QColor drawingColour() const { return m_drawingColour; }
    void clearAllAnnotations();
    bool eraseAllAnnotations();
    void clearVideoAnalysisAnnotations();
    const MyAnnotation* clipboardAnnotation() const { return m_clipboard.get(); }
    void setPastePosition(QPoint widgetPos) { m_pastePos = widgetPos; }
    QPoint pastePosition() const { return m_pastePos; }
    void saveAnnotationOrder();
    void setAnnotationOrder(const DBSubItem& subItem);
    const QVector<Guid>& annotationOrder() const { return m_order; }
    Guid orderSubItemId() const { return m_orderSubItemId; }
    void raiseAnnotation(MyAnnotation* annotation);
    void lowerAnnotation(MyAnnotation* annotation);
    int drawingTool() const { return m_drawingTool; }
    void setTextTool(bool on);
    void setPencilTool(bool on);
    void setCalligraphyTool(bool on);
    void setHighlighterTool(bool on);
    void setOvalTool(bool on);
    void setFilledOvalTool(bool on);
    void setSquareTool(bool on);
    void setFilledSquareTool(bool on);
    void setLineTool(bool on);
    void setArrowTool() { m_drawingTool = 0; }
    // ---- Editing by mouse and keys (per-mille positions) ----
    void annotateMouse(int kind, int x, int y, bool pressed);
    void commitNewAnnotation();
    bool selectAt(int x, int y);
    void dragSelection(QPoint delta, int x, int pressX, int y, int pressY, bool final);
    void updateHoverHandle(int kind, int x, int y, bool pressed);
    int currentHandle() const { return m_handle; }
    bool resizing() const { return m_resizing; }
    bool pasteGuard() const { return m_pasteGuard; }
    // A pinch on the selected annotation: the change of rotation, the total scale, whether it ended.
    void pinchSelection(double rotationChange, double totalScale, bool finished);
    // A delayed placement of the text editors is waiting.
    bool textPlacementPending() const { return m_textPlacementPending; }

    // ---- Input ----
    // The dispatcher of one mouse event in surface pixels.
    void onSurfaceMouse(int kind, int x, int y, bool pressed, bool ctrl, bool alt, bool shift);
    void queueKeyRecord(int qtKey, bool pressed, bool ctrl, bool alt, bool shift);
    // The pointer left the surface: queued moves go, the laser pointer hides.
    void onSurfaceLeft();
    int queuedMouseRecords() const { return m_mouseQueue.size(); }
    int queuedKeyRecords() const { return m_keyQueue.size(); }
    bool inputFlushScheduled() const { return m_flushScheduled; }
    void scheduleRepaint(int delayMs);
    bool repaintScheduled() const { return m_repaintScheduled; }

    // ---- What the surface reads ----
    MediaSurface* surface() const { return m_surface; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    RoomApi* room() const { return m_room; }
    QPushButton* infoButton() const { return m_infoButton; }
    void placeInfoButton(QPoint tilePos);
    double scaleFactor() const { return m_scaleFactor; }
    // Tests: the factor the tile believes it was built for, so the next layout pass sees a new scale.
    void setBuiltScaleFactorForTest(double factor) { m_scaleFactor = factor; }
    void runLayoutPass() { layoutPass(); }
    int titleBudget() const;
    // The strip below a share window's picture that holds its title row.
    int shareStripHeight() const;
    QMenu* videoPanelMenu() const { return m_videoPanelMenu; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QMenu* infoMenu() const { return m_infoMenu; }

    // The buttons, by their accessible names in tests; also read by the room window.
    QPushButton* zoomButton() const { return m_zoomButton; }
    QPushButton* stretchButton() const { return m_stretchButton; }
    QLabel* stretchLabel() const { return m_stretchLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* pauseButton() const { return m_pauseButton; }
    QPushButton* resumeButton() const { return m_resumeButton; }
    QPushButton* snapButton() const { return m_snapButton; }
    QPushButton* picInPicButton() const { return m_picInPicButton; }
    QPushButton* minimizeButton() const { return m_minimizeButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* releaseButton() const { return m_releaseButton; }
    QPushButton* getClipboardButton() const { return m_getClipboardButton; }
    QPushButton* sendClipboardButton() const { return m_sendClipboardButton; }
    QPushButton* pinButton() const { return m_pinButton; }
    QLabel* pressLabel() const { return m_pressLabel; }
    QLabel* pressIcon() const { return m_pressIcon; }

signals:
    void minimize(MediaWidget* mw);
    void eraseAll();
    void chooseColor();
    void switchCamera();
    void done(MediaWidget*);
    void snap(qint32 camIdx, QPixmap);
    void pauseVideo(MediaWidget*);
    void resumeVideo(MediaWidget*);
    void picInPicChanged(bool checked);
    void releaseControl(quint64 _uid, bool _fromNetwork);
    void keboardInput(ushort _streamId, qulonglong _presenterID, int _qkey, int _vkey, bool _down, bool _ctrl,
        bool _alt, bool _shift);
    void mouseInput(ushort _streamId, qulonglong _presenterID, int _button, int _x, int _y, bool _down, bool _ctrl,
        bool _alt, bool _shift);
    void laserInput(ushort _streamId, qulonglong _uid, int _x, int _y);
    void dragBegin(ushort _streamId, qulonglong _uid, int _x, int _y);
    void dragMove(ushort _streamId, qulonglong _uid, int _x, int _y);
    void dragEnd(ushort _streamId, qulonglong _uid, int _x, int _y);
    void syncToolBarStretch(bool stretch);
    void windowClosed();
    void isSpeaking(MediaWidget* speakingMw);
    void isPinnedChanged(MediaWidget* pinnedMw, bool isPinned);
    void videoPanelLayoutChanged(VideoPanelLayout newLayout);

public slots:
    void onFPStimer();
    void onMinimize();
    void onCloseButton();
    void onReleaseButton();
    void onSnapButton();
    void onStretchButton();
    void onZoomButton();
    void sendAllAppShareMsgs();
    void onPauseButton();
    void onSwitchCameraButton();
    void onResumeButton();
    void onPicInPicButton();
    void needUpdate();
    void moveTextWidgets();
    void updateTextPermission();
    void onGetRemoteClipboardButton();
    void onSendLocalClipboardButton();
    void onUserInfoButton();
    void switchShowUserInfo();
    void onPinnedButtonClicked();
    void copyAnnotation();
    void pasteAnnotation();
    void ctrlVTimer();
    // The annotation menu's commands on the selected annotation.
    void bringToFront();
    void sendToBack();
    // An image annotation shown at its picture's own pixel size at the surface's scale.
    void restoreImageSize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The local key actions of a key record (annotation editing), when remote control is off; false drops
    // the rest of the flush's key records.
    virtual bool handleLocalKey(int qtKey, bool pressed, bool ctrl, bool alt, bool shift);

private:
    struct MouseRecord {
        int kind;
        int x;
        int y;
        bool down;
        bool ctrl;
        bool alt;
        bool shift;
    };
    struct KeyRecord {
        int virtualKey;
        int qtKey;
        bool down;
        bool ctrl;
        bool alt;
        bool shift;
    };

    // The annotation menu's entries, in m_contextActions.
    enum ContextEntry {
        kMenuBringToFront = 0,
        kMenuSendToBack,
        kMenuCut,
        kMenuCopy,
        kMenuPaste,
        kMenuRestoreSize,
        kMenuColour,
        kMenuDelete,
        kMenuEraseAll
    };
    void buildMenus();
    // Deleting as the room hears of it, then no selection (the tile may be gone after the first step).
    void deleteSelectedAnnotation();
    QPushButton* addTitleButton(const QString& name, const QString& toolTip);
    void applyScaledIcons();
    void applyPinLook(int side);
    void layoutPass();
    void pixelateRegions(QImage& picture);
    void uploadAnalysisPicture(const QImage& picture);
    bool handleKeyRecord(const KeyRecord& record);
    void scheduleFlush(int delayMs);
    void runVideoPanelMenu(QPoint globalPos);
    void setTool(int kind, bool on);
    void deleteAllAnnotations();
    // Places the text editors now and once more a little later, when the layout has settled.
    void scheduleTextPlacement();

    RoomApi* m_room;
    QScrollArea* m_scrollArea = nullptr;
    MediaSurface* m_surface = nullptr;

    QMenu* m_contextMenu = nullptr;
    QMenu* m_videoPanelMenu = nullptr;
    QMenu* m_menuInExec = nullptr; // the menu whose exec is running
    QVector<QAction*> m_contextActions;
    QAction* m_positionActions[3] = {};
    QAction* m_layoutActions[3] = {};
    QMenu* m_infoMenu = nullptr;
    QAction* m_infoAction = nullptr;

    QHBoxLayout* m_titleRow = nullptr;
    QPushButton* m_zoomButton = nullptr;
    QPushButton* m_stretchButton = nullptr;
    QLabel* m_stretchLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_resumeButton = nullptr;
    QPushButton* m_snapButton = nullptr;
    QPushButton* m_picInPicButton = nullptr;
    QPushButton* m_minimizeButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_pressIcon = nullptr;
    QLabel* m_pressLabel = nullptr;
    QPushButton* m_getClipboardButton = nullptr;
    QPushButton* m_sendClipboardButton = nullptr;
    QPushButton* m_releaseButton = nullptr;
    QPushButton* m_infoButton = nullptr;
    QPushButton* m_pinButton = nullptr;
    QPoint m_infoButtonPos { -1, -1 };
    QTimer* m_fpsTimer = nullptr;

    QString m_titleText;
    QString m_statusText;
    int m_statusWidth = 0;
    QString m_pausedStatusText;
    int m_pausedStatusWidth = 0;
    QString m_placeholderPath;

    bool m_localPreview = false;
    bool m_paused = true;
    bool m_speaking = false;
    bool m_destroying = false;
    bool m_fit = false;
    bool m_isVideo = false;
    bool m_pictureMargin = true;
    bool m_snapAllowed = false;
    bool m_remoteControl = false;
    bool m_flushScheduled = false;
    bool m_repaintScheduled = false;
    bool m_annotating = false;
    bool m_picInPicVisible = false;
    bool m_showName = true;
    bool m_ownWindow = false;
    int m_drawingTool = 0;
    int m_cameraIndex = -1;
    int m_framesWhilePaused = 0;
    uint32_t m_receivedFrames = 0;
    uint32_t m_lastTickFrames = 0;
    uint32_t m_framesPerSecond = 0;
    uint32_t m_paintedFrames = 0;
    int64_t m_lastUploadMs = 0;
    uint64_t m_presenterId = 0;
    QSize m_streamSize;
    double m_scaleFactor = 1.0;
    QColor m_drawingColour { Qt::red };

    QQueue<FrameRectList> m_regionQueue;
    QVector<MouseRecord> m_mouseQueue;
    QVector<KeyRecord> m_keyQueue;

    // Annotations, in stacking order (the last on top); the tile owns them.
    QList<MyAnnotation*> m_annotations;
    MyAnnotation* m_selected = nullptr;
    MyAnnotation* m_beingDrawn = nullptr;
    bool m_beingDrawnCommitted = false;
    std::unique_ptr<MyAnnotation> m_clipboard;
    QPoint m_pastePos;
    QVector<Guid> m_order;
    Guid m_orderSubItemId;
    bool m_orderSubItemNew = false;
    Guid m_contentItemId;
    bool m_textPermission = true;
    bool m_textPlacementPending = false;
    bool m_pasteGuard = false;
    bool m_pressTracked = false;
    bool m_dragging = false;
    bool m_resizing = false;
    int m_handle = 8;
    QPoint m_pressPos;
    QPoint m_lastPos;
};
