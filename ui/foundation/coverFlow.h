#pragma once
// The carousel of content items: the items of a model drawn as pictures with titles, either as a
// carousel (the current item large in the middle, the others smaller, turned and fading to both sides)
// or as a grid of thumbnails, every change of arrangement animated. The user steps through it with
// clicks, drags, the wheel and the arrow keys, switches between carousel and grid with "Change layout",
// and may drop files on it to add them to the room's content. The room's content view and the task-list
// strip derive from it. GUI thread only.
//
// CoverFlow owns the scene, the view, the items, a hidden slider that holds the position and a state
// machine: each arrangement assigns the items' "pos", "scale" and "opacity" in the target state and
// replaces the single pending transition into it, fired 2 ms later; the items then animate there over
// 600 ms. Reloads are held back for 2000 ms after an arrangement and retried every 600 ms meanwhile; the
// guard reads the thread-timer clock (timerNowMs), which tests drive.
#include "base/guid.h"

#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QPixmap>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class CoverFlow;
class QParallelAnimationGroup;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QState;
class QStateMachine;
class QTimer;
class RoomApi;

// Moves of more than this many pixels step the carousel by one.
constexpr int kCoverFlowDragStep = 20;
// Reloads are held back this long after the last arrangement ...
constexpr int64_t kCoverFlowReloadGuardMs = 2000;
// ... and retried this often meanwhile.
constexpr int kCoverFlowReloadRetryMs = 600;
constexpr int kCoverFlowAnimationMs = 600;
constexpr int kCoverFlowTransitionDelayMs = 2;
// Item roles of the rows shown: the content type and the item's id as text.
constexpr int kCoverFlowTypeRole = Qt::UserRole + 23;
constexpr int kCoverFlowIdRole = Qt::UserRole + 16;
// Only this source (the room's content tree) shows items and accepts files.
constexpr int kCoverFlowContentSource = 3;
// The content-tree drag format: one message of the content opcode holding the item's record.
extern const char* const kContentDragFormat;

class CoverFlowItem : public QGraphicsWidget {
    Q_OBJECT
public:
    // Sides of the carousel.
    enum Side { LeftSide = 0, Centre = 1, RightSide = 2 };

    CoverFlowItem(CoverFlow* flow, const QPixmap& pixmap, const QString& title, QGraphicsItem* parent);

    void setPixmap(const QPixmap& pixmap);
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }

    void setGeometry(const QRectF& rect) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    Guid m_guid;
    QString m_title;
    double m_angle = 0;
    bool m_reflection = true;
    QRectF m_storedRect;
    int m_side = Centre;

private:
    QPixmap m_sourcePixmap;
    QPixmap m_display;
    CoverFlow* m_flow = nullptr;
    bool m_highlighted = false;
    QFont m_font;
};

// The index holder; never shown.
class CoverSlider : public QSlider {
    Q_OBJECT
public:
    CoverSlider(CoverFlow* flow, QWidget* parent);

private:
    CoverFlow* m_flow = nullptr;
};

class View : public QGraphicsView {
    Q_OBJECT
public:
    View(CoverFlow* flow, QGraphicsScene* scene, QWidget* parent);

    int gridMode() const { return m_gridMode; }
    void setGridMode(int mode) { m_gridMode = mode; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void selectItemAt(const QPoint& pos);

    CoverFlow* m_flow = nullptr;
    double m_pressX = 0;
    double m_pressY = 0;
    bool m_dragged = false;
    int m_gridMode = 0;
};

class CoverFlow : public QWidget {
    Q_OBJECT
public:
    // owner gives the room permissions and takes file drops; it may be null. The items are itemWidth
    // wide and 2 x heightParam + 20 high.
    CoverFlow(RoomApi* owner, int itemWidth, int heightParam, QWidget* parent);
    ~CoverFlow() override;

    void setRootItem(QStandardItem* root, int sourceKind);
    // Shows the top-level rows of a model instead of a root item's children.
    void setModel(QStandardItemModel* model, int sourceKind);
    // False, leaving everything, within the reload guard of the last arrangement.
    bool clearItems();
    CoverFlowItem* itemById(const Guid& id) const;
    void setItemImage(const Guid& id, const QPixmap& pixmap);
    void setCurrentItem(const Guid& id);
    void showPrevious();
    void showNext();
    void selectItem(CoverFlowItem* item);
    void handleFileDrop(const QStringList& files);

    RoomApi* owner() const { return m_owner; }
    int sourceKind() const { return m_sourceKind; }
    const QList<CoverFlowItem*>& items() const { return m_items; }
    int currentIndex() const { return m_current; }
    bool isCarouselMode() const { return m_carouselMode; }
    CoverSlider* slider() const { return m_slider; }
    View* view() const { return m_view; }
    QPushButton* layoutButton() const { return m_layoutButton; }
    QTimer* reloadRetryTimer() const { return m_retryTimer; }
    int itemWidth() const { return m_itemWidth; }
    int itemHeight() const { return m_itemHeight; }

    // Tests: fires the pending transition now and, with runToEnd, runs the animations to their end.
    void finishAnimationsForTest(bool runToEnd = true);
    bool animationsRunning() const;

signals:
    void selectedItem(Guid id);
    void coverFlowFileDrop(QStringList files, quint16 index);
    // Fires the pending transition into the next arrangement.
    void arrangementDue();

public slots:
    void onValueChanged(int value);
    void onViewButton();
    void onResetModelTimer();

public:
    virtual void refresh();
    virtual void loadItems();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void setBackgroundImage(bool on) { m_backgroundImage = on; }
    // Builds the items of a reload from the model (views of other lists override it).
    virtual void addItems();
    void appendItem(const Guid& id, const QPixmap& picture, const QString& title);
    // Items of later reloads: width wide and 2 x heightParam + 20 high.
    void setItemSize(int width, int heightParam);

private:
    void clearItemsNow();
    void finishRunningAnimations();
    void layoutCarousel(int index);
    void layoutLeftItems(int index, int x, int y);
    void layoutRightItems(int index, int x, int y);
    void layoutGrid();
    void setBackground();
    void startTransition();
    void selectAt(int index);
    void arrange();
    static int64_t nowMs();

    RoomApi* m_owner = nullptr;
    QStandardItem* m_rootItem = nullptr;
    QStandardItemModel* m_model = nullptr;
    int m_sourceKind = 0;
    CoverSlider* m_slider = nullptr;
    QPushButton* m_layoutButton = nullptr;
    View* m_view = nullptr;
    QStateMachine* m_machine = nullptr;
    QParallelAnimationGroup* m_animations = nullptr;
    QState* m_targetState = nullptr;
    QState* m_rootState = nullptr;
    QState* m_initialState = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QList<CoverFlowItem*> m_items;
    int64_t m_lastReset = 0;
    bool m_resetPending = false;
    bool m_carouselMode = true;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_current = 0;
    bool m_backgroundImage = false;
    QTimer* m_retryTimer = nullptr;
    QTimer* m_transitionTimer = nullptr;
};
