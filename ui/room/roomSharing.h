#pragma once
// Sharing the screen from one room: the whole desktop, a region or one application window, or a region
// frame that only takes snapshots. It owns the share menu, the share session with its frame
// (ShareRegionWidget) and capturer, the path of each captured picture to the engine or into a snapshot,
// the latest picture for a local recording, the window's share commands and the button that brings
// other participants' share windows to the front. Control of the shared desktop is the room's remote
// control; the share frame reaches both through ShareHost.
//
// The room bridge owns it; the room window lends it its controls (RoomSharingHost). GUI thread only,
// except the latest picture, which is read under its lock.
#include "ui/sharing/shareHost.h"

#include <QCoreApplication>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

class CaptureThread;
class CustomTooltipWithArrow;
class MediaWidget;
class QAction;
class QClientRoom;
class QMenu;
class QPaintDevice;
class RefCounter;
class RoomSharingHost;
class ShareRegionWidget;
struct RegionCapture;

// The latest picture of a running share, kept for the local recording's frames.
class SharePicture {
public:
    void set(const QImage& picture);
    QImage picture() const;
    // Paints the picture centred into the device, scaled down (keeping its shape) when larger, black
    // around it; false, leaving the device untouched, when not showing or without a picture.
    bool paint(QPaintDevice* device, bool showing) const;

private:
    mutable QMutex m_mutex;
    QImage m_picture;
};

class RoomSharing : public QObject, public ShareHost {
    // The texts keep the room bridge's translations.
    Q_DECLARE_TR_FUNCTIONS(QClientRoom)

public:
    static constexpr int kRegionWidth = 600;
    static constexpr int kRegionHeight = 450;
    static constexpr int kRegionOffset = 70;
    static constexpr int kRegionResizeDelayMs = 400;
    static constexpr int kRegionResizedWidth = 605;
    static constexpr int kRegionResizedHeight = 455;
    static constexpr int kRedHatShorterBy = 30;
    static constexpr int kShareStreamType = 1;
    static constexpr int kShareMenuOffset = 36;
    static constexpr int kShareTipRightOfButton = 40;
    static constexpr int kShareTipAboveBarBottom = 8;
    static constexpr int kShareTipArrowInset = 29;

    explicit RoomSharing(QClientRoom& room);
    ~RoomSharing() override;

    // The room window that shares; none for a bare bridge.
    void setWindow(RoomSharingHost* window) { m_window = window; }

    // ---- The share menu ----
    QMenu* shareMenu() const { return m_menu; }
    QAction* shareMenuDesktopAction() const { return m_desktopAction; }
    QAction* shareMenuRegionAction() const { return m_regionAction; }
    QMenu* shareApplicationMenu() const { return m_appMenu; }
    // Lists the shareable windows again; pops the share menu up at the position when asked.
    void buildShareMenu(bool popup, const QPoint& position);

    // ---- The share session ----
    bool isShareSessionOpen() const { return m_sharing; }
    bool isSharePaused() const { return m_paused; }
    bool isShareSnapshotOnly() const { return m_snapshotOnly; }
    bool isShareFramePending() const { return m_framePending; }
    bool isShareSnapshotRequested() const { return m_snapshotRequested; }
    int shareScreenNumber() const { return m_screen; }
    ShareRegionWidget* shareRegionWidget() const { return m_frame; }
    RegionCapture& regionCapture();
    CaptureThread* captureThread() const { return m_captureThread; }
    // Opens a share session of the whole desktop or of a region, or one that only takes snapshots.
    void openShareRegion(bool wholeDesktop, bool snapshotOnly);
    // The region frame's resize, due kRegionResizeDelayMs after a new share opened it.
    void delayResizeRegionWindow();
    // Shares that screen again (a saved share is restored).
    void restartDesktopShare(int screenNumber);
    void endShareSession();
    // A lost link leaves no capture waiting for its report.
    void forgetPendingFrame() { m_framePending = false; }
    // Whether the share frame may offer Snap; set on the frame again when a permission changes.
    bool isShareSnapAllowed() const;
    void updateShareSnapAllowed();
    QImage lastSharedFrame() const { return m_picture.picture(); }
    // The latest picture into a recording frame while the share runs and is not paused.
    bool paintSharePicture(QPaintDevice* device) const;

    // ---- The window's share commands ----
    // Ends the open share, or offers the share menu under the share button (the Vessra edition shares
    // the desktop at once). Nothing on a Wayland desktop.
    void toggleShare();
    // Before the actions menu opens: its "Share screen" entry holds the share menu or "Stop Sharing".
    void aboutToShowActionsMenu();
    // The share button: ends the open share, else shares the desktop of a single screen.
    void onClickedShareButton();
    void onShareDesktopMenu();
    // Shares one application window: the other shareable windows are minimised, the share frame is laid
    // around the window and follows it. Nothing while a share runs or a window is already shared.
    void startApplicationShare(unsigned long windowId);
    // Without permission 25 the desktop and region shares do nothing; the remote-control share needs none.
    void shareDesktop();
    void shareDesktopForRemoteControl();
    void shareRegion();
    void onPauseShare();
    void onRestartShare();
    // Ctrl+D: the question before the desktop is shared.
    void confirmShareDesktop();
    // No in that question: a region frame hidden for it shows again.
    void shouldShareRegionDlgVisible();

    // ---- Other participants' share windows ----
    // The share-windows button, its menu and bubble follow the tiles shown in windows of their own.
    void updateShareWindowMenu(bool showTip);
    QMenu* shareWindowMenu() const { return m_shareWindowMenu; }
    CustomTooltipWithArrow* shareWindowTip() const { return m_shareWindowTip; }
    // Every share window comes to the front; the bubble's closing gives the button its tooltip back.
    void onShareWindowButtonClicked();
    void onShareWindowToolTipClosed();

    // ---- ShareHost ----
    void requestRegionCapture(int x, int y, int width, int height) override;
    void snapNextFrame() override { m_snapshotRequested = true; }
    void setShareComputerAudio(bool on) override;
    void setShareKeepScreenOn(bool on) override;
    VClientRoom* shareEngineRoom() override;
    bool isSnapshotSession() const override { return m_snapshotOnly; }
    void raiseRoomWindow() override;
    uint64_t userInControl() const override;
    void endRemoteControl() override;
    const QAbstractItemModel* sharePeopleModel() const override;
    UserRecord* findUser(uint64_t userId) const override;
    uint64_t shareOwnUserId() const override;
    void giveControl(uint64_t userId) override;
    void cancelGiveControl() override;
    void takeBackControl() override;
    uint64_t controlOfferedTo() const override;
    RemoteLogon& remoteLogon() override;

private:
    void createShareMenu();
    void singleAppShareSelected(QAction* entry);
    // The bridge's own desktop share: a frame hidden for the question goes, the desktop frame opens.
    void openDesktopShare();
    void appShareFrameReady(bool captured);
    void ensureCaptureThread();
    // The window's share controls during a share and after it.
    void setShareControlsSharing(bool sharing);
    void beginShareControls();
    void afterDesktopShareStarted();
    void restoreShareControls();
    // The window utility watches the shared window, unless it is one of this program's own windows;
    // unwatching forgets the shared window, its room and its frame.
    void watchSharedWindow();
    void unwatchSharedWindow();
    QList<MediaWidget*> shareWindows() const;
    void bringShareWindowToFront(MediaWidget* tile);

    QClientRoom& m_room;
    RoomSharingHost* m_window = nullptr;
    QAction* m_confirmAction = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_desktopAction = nullptr;
    QAction* m_regionAction = nullptr;
    QMenu* m_appMenu = nullptr;
    QAction* m_appMenuAction = nullptr;
    QMap<QAction*, QString> m_appTitles;
    QMap<QString, unsigned long> m_appWindows;
    int m_screen = 0;
    bool m_sharing = false;
    bool m_paused = false;
    bool m_snapshotOnly = false;
    bool m_frameHiddenForConfirm = false;
    bool m_snapshotRequested = false;
    bool m_framePending = false;
    ShareRegionWidget* m_frame = nullptr;
    // Kept by the engine session until its engine has stopped: a frame in flight points into it.
    RefCounter* m_regionCaptureHolder = nullptr;
    CaptureThread* m_captureThread = nullptr;
    std::vector<uint8_t> m_snapshotBitmap;
    SharePicture m_picture;
    QMenu* m_shareWindowMenu = nullptr;
    QString m_shareWindowToolTip;
    CustomTooltipWithArrow* m_shareWindowTip = nullptr;
};
