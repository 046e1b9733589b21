#pragma once
// The window that marks what a participant shares and drives its capture: the whole screen under a thin
// border (desktop mode), a frame the user drags and stretches (region mode), or a ring kept around one
// shared application window. Any mode may take snapshots only. It owns the share tool bar (a top-level
// window of its own) and, in region mode, a snapshot bar at its top. GUI thread only.
#include "ui/sharing/shareFrame.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class GiveCtrlDlg;
class QTimer;
class QToolButton;
class ShareHost;
class ShareRegionWidget;
class ShareToolBar;

// Snap and close at the top of a snapshot-only region frame; dragging it moves or stretches the frame.
class RegionShareToolBar : public QWidget {
    Q_OBJECT
public:
    explicit RegionShareToolBar(ShareRegionWidget* frame);
    QToolButton* snapButton() const { return m_snap; }
    QToolButton* closeButton() const { return m_close; }

public slots:
    void onSnapButton();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ShareRegionWidget* m_frame;
    QToolButton* m_snap;
    QToolButton* m_close;
};

class ShareRegionWidget : public QWidget, public ShareFrame {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 800;
    static constexpr int kDesktopIntervalMs = 125;
    static constexpr int kRegionIntervalMs = 80;
    static constexpr int kBorder = 2;
    static constexpr int kTitleBand = 28;

    // Edges and corners of the frame, as the pointer finds them.
    enum Zone {
        ZoneMove = 0,
        ZoneLeft,
        ZoneRight,
        ZoneBottom,
        ZoneBottomLeft,
        ZoneBottomRight,
        ZoneTop,
        ZoneTopLeft,
        ZoneTopRight
    };

    ShareRegionWidget(ShareHost* host, const QString& title, bool desktopMode, bool snapAllowed, bool transferAllowed,
        bool snapshotOnly, QWidget* parent = nullptr, bool applicationWindowMode = false);
    ~ShareRegionWidget() override;

    // ShareFrame
    QWidget* frameWidget() override { return this; }
    void updateFrameMask() override;
    bool isSharing() const override { return m_sharing; }

    // Null once the room let the frame go (releaseHost).
    ShareHost* host() const { return m_host; }
    ShareToolBar* toolBar() const { return m_toolBar; }
    RegionShareToolBar* snapshotBar() const { return m_snapshotBar; }
    QTimer* captureTimer() const { return m_captureTimer; }
    // The delay between the start and the first capture (kStartDelayMs).
    QTimer* startUpTimer() const { return m_startUpTimer; }
    bool isStarting() const { return m_starting; }
    bool isDesktopMode() const { return m_desktopMode; }
    bool isApplicationWindowMode() const { return m_applicationWindowMode; }
    bool isSnapshotOnly() const { return m_snapshotOnly; }
    void setSnapshotOnly(bool on) { m_snapshotOnly = on; }
    bool isSnapshotRegionMode() const { return m_snapshotRegionMode; }
    bool isSnapAllowed() const { return m_snapAllowed; }
    bool isTransferAllowed() const { return m_transferAllowed; }
    // Made on the first Transfer control that opens it; null before.
    GiveCtrlDlg* giveControlDialog() const { return m_giveControlDialog; }
    int zone() const { return m_zone; }
    // The part of the frame that is neither drawn nor clickable (frame coordinates).
    QRect innerRect() const;
    // The desktop rectangle the next tick asks for, and the share geometry it reports.
    QRect captureRect() const;
    // The screen this frame is on (desktop mode shares it).
    QRect shareScreenGeometry() const;
    int zoneAt(const QPoint& p) const;

    // The room ends its share or goes away: from here on the frame neither captures nor speaks to it, even
    // while its deferred deletion waits. Closes the give-control dialog, which speaks to the room too.
    void releaseHost();

    void setSnapAllowed(bool allowed);
    void requestSnapshot();
    void onTransferControl();
    void setSystemAudio(bool on);
    void setKeepScreenOn(bool on);

signals:
    void stopShare();
    void pauseShare();
    void restartShare();

public slots:
    void delayBegin();
    void onStart();
    void onPause();
    void onStop();
    void onTimer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class RegionShareToolBar;
    void setZoneCursor(int zone);
    void scheduleBorderRepaint();

    QPoint m_pressPos;
    QRect m_pressGeometry;
    bool m_starting = false;
    int m_zone = ZoneMove;
    ShareToolBar* m_toolBar = nullptr;
    RegionShareToolBar* m_snapshotBar = nullptr;
    bool m_sharing = false;
    bool m_desktopMode;
    bool m_snapAllowed;
    bool m_snapshotOnly;
    bool m_snapshotRegionMode = false;
    bool m_transferAllowed;
    QString m_fontFamily;
    QTimer* m_captureTimer = nullptr;
    QTimer* m_startUpTimer = nullptr;
    ShareHost* m_host;
    QString m_title;
    bool m_applicationWindowMode;
    bool m_pressed = false;
    GiveCtrlDlg* m_giveControlDialog = nullptr;
};
