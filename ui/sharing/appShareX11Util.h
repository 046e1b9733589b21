#pragma once
// Window sharing's view of the X server and the window manager: the top-level windows in stacking order,
// their titles, icons, frames and minimised or maximised state, and the parts of a captured area that
// windows above the shared one cover. One object per process, on Qt's X display; GUI thread only.
// Rectangles have inclusive corners (QRect's right() and bottom()).
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <functional>

class ShareFrame;
class ShareScreenWidget;

using XWindowId = unsigned long;
using XAtomId = unsigned long;

class AppShareX11Util {
public:
    // Window states as the share frame follows them.
    enum SizeState { StateNormal = 0, StateMinimised = 1, StateMaximised = 2, StateBoth = 3 };

    static AppShareX11Util* instance();
    virtual ~AppShareX11Util();

    // At most kMaxTitleBytes bytes as the server stores them.
    QByteArray windowTitle(XWindowId w) const;
    // The titles of the windows, in their order, as windowTitle gives each.
    QList<QByteArray> windowTitles(const QList<unsigned long>& windows) const;
    bool windowGeometry(XWindowId w, QRect& rect) const;
    bool windowInnerGeometry(XWindowId w, QRect& rect) const;
    void activateWindow(XWindowId w) const;
    void iconifyWindow(XWindowId w) const;
    // Asks the window manager to take these states off w.
    void dropStates(XWindowId w, const QSet<XAtomId>& states) const;
    XWindowId activeWindow() const;
    void watchWindow(XWindowId w) const;
    void unwatchWindow(XWindowId w) const;
    void adjustShareRect(QRect& rect) const;
    void hideFrame();
    void showFrame();
    // Bottom-most first.
    bool windowList(QList<XWindowId>& list);
    bool getWindowsByTitle(QMap<QString, XWindowId>& map);
    bool windowIcon(XWindowId w, QIcon& icon) const;
    void readStateAtoms(XWindowId w, QSet<XAtomId>& set) const;
    // The window manager's WM_STATE of w says iconified.
    bool isIconic(XWindowId w) const;
    int windowSizeState(XWindowId w) const;
    // Minimises and maximises the room window once to learn the window manager's state atoms; the two
    // one-second waits are steps of the event loop (learnStep, driven by tests). A window no longer iconified
    // at the first step teaches nothing.
    void learnStateAtoms(QWidget* roomWindow);
    void learnStep();
    bool isLearning() const { return m_learnStage != 0; }
    bool isFrameBelowSharedWindow();
    // The parts of the area that windows above the shared one cover: the managed windows above it (the frame
    // and the desktop's own windows apart) and the mapped unmanaged ones (pop-ups, menus, notifications).
    bool nonSharedRects(const QPoint& topLeft, const QPoint& bottomRight, QList<QRect>& list);
    void hideScreenBorder();

    // Set and cleared by the start and stop of an application share.
    XWindowId sharedWindow() const { return m_sharedWindow; }
    void setSharedWindow(XWindowId w) { m_sharedWindow = w; }
    QWidget* watcher() const { return m_watcher; }
    void setWatcher(QWidget* watcher) { m_watcher = watcher; }
    ShareFrame* frame() const { return m_frame; }
    void setFrame(ShareFrame* frame) { m_frame = frame; }
    int windowState() const { return m_windowState; }
    void setWindowState(int state) { m_windowState = state; }
    XWindowId lastActiveWindow() const { return m_lastActiveWindow; }
    void setLastActiveWindow(XWindowId w) { m_lastActiveWindow = w; }
    ShareScreenWidget* screenBorder() const { return m_screenBorder; }
    QRect rememberedRect() const { return m_rememberedRect; }
    void setRememberedRect(const QRect& rect) { m_rememberedRect = rect; }
    int distributionCode() const { return m_distributionCode; }
    void setDistributionCode(int code) { m_distributionCode = code; }
    const QSet<XAtomId>& minimisedAtoms() const { return m_minimisedAtoms; }
    const QSet<XAtomId>& maximisedAtoms() const { return m_maximisedAtoms; }
    // Seconds since the epoch at which the event filter last saw the shared window minimised; 0 = not.
    int64_t minimisedTime() const { return m_minimisedTime; }
    void setMinimisedTime(int64_t seconds) { m_minimisedTime = seconds; }

    // Reads the distribution code from the release file and the issue file (system paths by default).
    static int readDistributionCode(const QString& releasePath, const QString& issuePath);

    // Tests only: forgets the learned atoms; replaces the clock of whole seconds (nullptr: the real one).
    void forgetStateAtomsForTest();
    static void setSecondsClockForTest(int64_t (*clock)());
    static int64_t nowSeconds();

    static constexpr int kMaxTitleBytes = 99;
    static constexpr int kInnerMargin = 8;
    static constexpr int kLearnWaitMs = 1000;
    static constexpr unsigned long kIconicState = 3; // WM_STATE's IconicState

private:
    AppShareX11Util();
    XAtomId existingAtom(const char* name) const;
    // Reads a 32-bit property into values; the property's type in type. False when unreadable or empty.
    bool readCardinals(XWindowId w, XAtomId property, long maxUnits, XAtomId requiredType, QList<unsigned long>& values,
        XAtomId* type = nullptr) const;
    // The title is one of the desktop's own windows that sharing never offers.
    bool isExcludedTitle(const QByteArray& title);
    // For each window: it is one of the desktop's own by its type (the desktop itself, a dock or panel).
    QVector<bool> desktopsOwnWindows(const QList<unsigned long>& windows) const;
    // The client part of the ids of the windows of the program that hosts the tray; 0 without a tray.
    uint32_t trayHostClient() const;

    int sizeStateOf(const QSet<XAtomId>& atoms) const;

    QStringList m_exclusionList;
    XWindowId m_sharedWindow = 0;
    XWindowId m_lastActiveWindow = 0;
    ShareFrame* m_frame = nullptr;
    int m_windowState = StateNormal;
    QWidget* m_watcher = nullptr;
    QPointer<ShareScreenWidget> m_screenBorder;
    int m_distributionCode = 0;
    QSet<XAtomId> m_minimisedAtoms;
    QSet<XAtomId> m_maximisedAtoms;
    QRect m_rememberedRect;
    int64_t m_minimisedTime = 0;

    QTimer m_learnTimer;
    QPointer<QWidget> m_learnWindow;
    int m_learnStage = 0;
};

// The ring of 2 pixels drawn around the screen area of a maximised shared window: green while the frame
// shares, red otherwise.
class ShareScreenWidget : public QWidget {
public:
    ShareScreenWidget();
    void updateMask();
    static constexpr int kRingWidth = 2;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
