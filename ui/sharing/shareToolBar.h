#pragma once
// The floating "Share control" panel of one share frame: Start sharing, Pause, Stop, Snap, Transfer
// control, Minimize and Close. A top-level window of its own, not a child of the frame; the frame creates,
// lays out again and deletes it. GUI thread only.
#include <QFrame>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class ShareRegionWidget;

class ShareToolBar : public QFrame {
    Q_OBJECT
public:
    // The frame may be null (a bar without frame only lays itself out). A parent only owns the bar: it
    // stays a window of its own.
    ShareToolBar(ShareRegionWidget* frame, bool sharingLayout, QWidget* parent = nullptr);
    ~ShareToolBar() override;

    // The tool bar of a share-region window: the frame's own bar, the window itself or one of its
    // children; null when it has none.
    static ShareToolBar* of(QWidget* regionWindow);

    void layoutIdle();
    void layoutSharing();
    bool isSharingLayout() const { return m_sharingLayout; }

    QPushButton* startButton() const { return m_start; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* snapButton() const { return m_snap; }
    QPushButton* transferButton() const { return m_transfer; }
    QPushButton* minimizeButton() const { return m_minimize; }
    QPushButton* closeButton() const { return m_close; }
    QCheckBox* computerAudioBox() const { return m_computerAudio; }
    // Transfer control reads "Take back control" while an offer or a controller holds the desktop, and
    // offers the transfer again once nobody does (the room bridge picks the accessible name).
    void showTakeBackControl();
    void showTransferControl(const QString& accessibleName);
    bool showsTakeBackControl() const { return m_takeBack; }

public slots:
    void onMinimized();
    void onClose();
    virtual void onStart();
    void onPause();
    void onStop();
    void onSnapButton();
    void onTransferControlButton();
    void onStopRemoteControl();
    void onAllowSystemAudio(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void replaceLayout(QLayout* bottomRow);
    QLabel* m_title = nullptr;
    QPushButton* m_snap = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_transfer = nullptr;
    QPushButton* m_minimize = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_stop = nullptr;
    QCheckBox* m_computerAudio = nullptr;
    QAction* m_escAction = nullptr;
    QAction* m_shiftEscAction = nullptr;
    QPoint m_pressOffset;
    bool m_dragging = false;
    bool m_sharingLayout = false;
    bool m_closing = false;
    bool m_takeBack = false;
    ShareRegionWidget* m_frame = nullptr;
};
