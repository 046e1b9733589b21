#pragma once
// The view of one whiteboard content item: its scene holds one item per annotation sub-item and one per
// visible pointer of a participant. Everything drawn is stored in the room as sub-items of the item
// (annotations, the stacking order, the thumbnail); the board keeps nothing of its own. The room window
// shows one on its stage; exports build one off screen. GUI thread only.
#include "base/guid.h"
#include "store/annotation.h"
#include "store/dbItem.h"

#include <QColor>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QVector>
#include <memory>
#include <vector>

class DBData;
class QAction;
class QGraphicsPixmapItem;
class QMenu;
class QGraphicsSimpleTextItem;
class RoomApi;
class WhiteBoard;
class WhiteBoardHost;
class WhiteBoardItem;

class GraphicsScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit GraphicsScene(WhiteBoard* board);
    bool event(QEvent* event) override;

private:
    WhiteBoard* m_board;
};

class WhiteBoard : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kDefaultWidth = 1024.0;
    static constexpr double kDefaultHeight = 768.0;
    static constexpr int kThumbnailMs = 1000;
    static constexpr int kReloadZorderMs = 500;
    static constexpr int kWaitTimerMs = 60;
    // The stream number of whiteboard pointer messages.
    static constexpr uint16_t kPointerStream = 7;

    WhiteBoard(WhiteBoardHost* host, QWidget* parent = nullptr);
    ~WhiteBoard() override;

    // ---- Showing an item ----
    void reset();
    void showLoadingNotice(bool on);
    bool isLoading() const { return m_loading; }
    void setBackgroundPixmap(const QPixmap& pixmap, bool resize);
    const QPixmap& backgroundPixmap() const { return m_background; }
    void setFitToView(bool on);
    bool fitToView() const { return m_fit; }
    void setPointerType(int type);
    int pointerType() const { return m_pointerType; }
    // The item's sub-items already at hand are loaded; the others arrive through loadSubItem.
    void setItemId(const Guid& itemId);
    const Guid& itemId() const { return m_itemId; }
    void setImageBased(bool on) { m_imageBased = on; }
    bool imageBased() const { return m_imageBased; }
    double boardWidth() const { return m_width; }
    double boardHeight() const { return m_height; }
    // The room window's screen scale; text items choose their point size by it.
    void applyScaleFactor(double factor);
    double uiScale() const;
    // Where drawBackground puts the background pixmap.
    QPointF backgroundOrigin() const;

    // ---- Tools ----
    void setSelectTool();
    void setTextTool(bool on);
    void setPencilTool(bool on);
    void setHighlighterTool(bool on);
    void setLineTool(bool on);
    void setOvalTool(bool on);
    void setFilledOvalTool(bool on);
    void setSquareTool(bool on);
    void setFilledSquareTool(bool on);
    void setCalligraphyTool(bool on);
    const QColor& annotationColor() const { return m_colour; }
    int tool() const { return m_tool; }
    bool itemsLocked() const { return m_locked; }
    bool isRendering() const { return m_rendering; }
    const QPixmap& arrowImage() const { return m_arrow; }
    void updateCursor();
    // Room permission 37.
    bool canAnnotate() const;

    // ---- Selection ----
    void setCurrentItem(WhiteBoardItem* item, bool force = false);
    WhiteBoardItem* currentItem() const { return m_current; }
    bool selectionContains(WhiteBoardItem* item);
    const QList<WhiteBoardItem*>& selectionList() const { return m_selection; }
    WhiteBoardItem* pendingItem() const { return m_pending; }
    // Takes the item out of every list of the board (it is about to go).
    void forgetItem(WhiteBoardItem* item);

    // ---- Coordinates ----
    QPoint toPerMille(const QPointF& boardPoint) const;
    QPointF toBoardPoint(const QPoint& perMille) const;

    // ---- Pointers ----
    void showUserPointer(uint64_t userId, int x, int y, int type);
    bool moveUserPointer(uint64_t userId, int x, int y, int type);
    bool hasUserPointer(uint64_t userId) const;
    void removeUserPointer(uint64_t userId);
    WhiteBoardItem* userPointer(uint64_t userId) const;

    // ---- Persistence ----
    void loadSubItem(const DBSubItem& subItem, bool idsOnly);
    void removeAnnotation(const Guid& annotationId);
    void onItemDataDownloaded(DBData* data);
    virtual void sendNewSubItem(const Annotation& annotation, DBData* data);
    virtual void sendChangedSubItem(const Annotation& annotation, bool save);
    void saveZorder();
    void reloadZorder();
    void bringToFront(WhiteBoardItem* item);
    void sendToBack(WhiteBoardItem* item);
    void applyImageData(DBData* data, WhiteBoardItem* item);
    void growToImage(WhiteBoardItem* item);
    bool isOriginalImage(WhiteBoardItem* item);
    void attachBackground(WhiteBoardItem* item);
    void detachBackground();
    void createOriginalImageAnnotation();
    void deleteItem(WhiteBoardItem* item);
    void deleteSelected();
    // A text box left empty: it goes from the board and, as it was stored when placed, from the room.
    void discardTextItem(WhiteBoardItem* item);
    void eraseAllAnnotations();
    void scheduleThumbnail();
    QPixmap thumbnailPixmap();
    QPixmap renderToPixmap();
    // PNG, or JPEG for a ".jpg" name; false when nothing was written.
    bool saveImage(const QString& fileName);
    // The name saveImage writes under, and whether as JPEG.
    static QString imageFileName(const QString& fileName, bool* jpeg);

    // The board's items, bottom first, pointers and the loading notice excluded.
    QList<WhiteBoardItem*> annotationItems() const;
    // By id through the board's index of its items: no walk over the board.
    WhiteBoardItem* findItem(const Guid& annotationId) const;
    // Every item in the board's scene, pointers included, in no order.
    const std::vector<WhiteBoardItem*>& boardItems() const { return m_items; }
    const DBSubItem& boardRecord() const { return m_boardRecord; }
    bool zorderReloadPending() const { return m_zorderPending; }
    QTimer& thumbnailTimer() { return m_thumbnailTimer; }
    QTimer& waitTimer() { return m_waitTimer; }
    QTimer& zorderTimer() { return m_zorderTimer; }
    double spinnerAngle() const { return m_spinnerAngle; }

signals:
    void pageLeft();
    void pageRight();

public slots:
    void onWaitTimer();
    void delayLoadZorder();
    void onReloadZorder();
    void updateThumbnail();

protected:
    virtual void currentItemChanged(WhiteBoardItem* item) { }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    friend class WhiteBoardItem;
    // The items tell the board when they enter or leave its scene, and when their annotation was applied
    // (its id may be new).
    void itemEntered(WhiteBoardItem* item);
    void itemLeft(WhiteBoardItem* item);
    void indexItem(WhiteBoardItem* item);
    // An item's stacking value and the order it came in; the board's stacking is the order of the two.
    struct Stacked {
        WhiteBoardItem* item;
        double z;
        quint64 arrival;
    };
    // Every item with its stacking value now, in the order of the board's list (an item's slot).
    QVector<Stacked> stackingValues() const;
    static void sortStacking(QVector<Stacked>& values);
    // The values given: the pointers raised above the rest, then every item renumbered 2, 3, 4 ... from
    // the bottom. Only items whose value changes are touched (a changed value repaints the item).
    void applyStacking(QVector<Stacked> values);

    RoomApi* room() const;
    void setDrawingTool(int kind, bool on);
    void lockItems();
    void lockItem(WhiteBoardItem* item);
    void unlockItems();
    void applyFit();
    void refreshView();
    void raisePointers();
    void dropPending();
    void endStroke();
    // Invalidates the area of the scene in all layers.
    void invalidateAround(const QRectF& area);
    WhiteBoardItem* newAnnotationItem(int kind);
    WhiteBoardItem* itemAt(const QPoint& viewPoint) const;
    void sendLocalPointer(const QPointF& scenePoint);

    WhiteBoardHost* m_host;
    GraphicsScene* m_scene;
    Guid m_itemId;
    bool m_imageBased = false;
    DBSubItem m_boardRecord;
    double m_width = kDefaultWidth;
    double m_height = kDefaultHeight;
    QPixmap m_background;
    bool m_fit = true;
    int m_tool = 0;
    QColor m_colour;
    WhiteBoardItem* m_current = nullptr;
    QList<WhiteBoardItem*> m_selection;
    bool m_selectionMoved = false;
    WhiteBoardItem* m_pending = nullptr;
    QList<QPointF> m_strokePoints;
    bool m_drawing = false;
    bool m_locked = false;
    bool m_rendering = false;
    int m_pointerType = 0;
    int m_pointerMoves = 0;
    QPixmap m_arrow;
    QPixmap m_spinnerPixmap;
    bool m_loading = false;
    QGraphicsPixmapItem* m_spinner = nullptr;
    QGraphicsSimpleTextItem* m_notice = nullptr;
    double m_spinnerAngle = 0.0;
    QTimer m_waitTimer;
    QTimer m_thumbnailTimer;
    QTimer m_zorderTimer;
    bool m_zorderPending = false;
    QPointF m_pastePosition;
    // Ctrl as the mouse event being handled carries it (the application's state may lag behind).
    bool m_ctrlHeld = false;
    double m_scale = 0.0;
    // The items in the scene (each knows its slot), the annotations among them by id, and the pointers.
    std::vector<WhiteBoardItem*> m_items;
    QHash<Guid, WhiteBoardItem*> m_byId;
    QVector<WhiteBoardItem*> m_pointers;
    quint64 m_arrivals = 0;
    // Two items were given one id (the room sent an annotation twice).
    bool m_sharedIds = false;
    // Areas invalidated since the event loop last turned, and whether the whole view was.
    static constexpr int kInvalidationsPerTurn = 32;
    int m_invalidations = 0;
    bool m_invalidatedAll = false;

    // ---- Editing commands, the clipboard, image import and drops (whiteBoardEditing.cpp) ----
public:
    // Files of at least this many bytes are not taken as images.
    static constexpr qint64 kMaxImageFileBytes = 5000000;
    static constexpr int kPasteStep = 20;
    static constexpr int kKeyPasteStep = 15;
    // A text pasted from the system clipboard: its box in per-mille.
    static constexpr int kPastedTextSize = 400;
    enum MenuAction {
        MenuImport,
        MenuBringToFront,
        MenuSendToBack,
        MenuCut,
        MenuCopy,
        MenuPaste,
        MenuRestoreSize,
        MenuRemoveScale,
        MenuRemoveRotation,
        MenuColor,
        MenuDelete,
        MenuEraseAll,
        MenuAttachBackground,
        MenuDetachBackground,
        MenuLarger,
        MenuSmaller,
        MenuActionCount
    };

    void setAnnotationColor(const QColor& colour);
    // The colour dialog on the current item's colour.
    virtual void chooseColor();
    void removeScale();
    void removeRotation();
    void restoreOriginalSize();
    void enlargeSelected();
    void shrinkSelected();
    void copy();
    void cut();
    void paste();
    bool canPaste() const;
    void pasteCopiedSelection();
    void pasteFromClipboard();
    // The item's plain text as paragraphs that break before its width.
    void setWrappedText(WhiteBoardItem* item);
    // A new image annotation from encoded bytes or a picture, its top-left at the view position; null when
    // the bytes are no image. The picture lies inside the page: moved in from the edges it would pass,
    // and made smaller, its proportions kept, when it is larger than the page.
    WhiteBoardItem* createImageItem(const QByteArray& bytes, qint64 size, const QPoint& viewPosition);
    WhiteBoardItem* createImageItemFromPixmap(const QPixmap& pixmap, const QPoint& viewPosition);
    // Where a new picture of that size wanted at that board point lies inside the page.
    QRectF placedInPage(const QPointF& at, const QSizeF& size) const;
    // An image file with its top-left at a board point; whether an image annotation was made.
    bool importImageFile(const QString& path, const QPointF& position);

    QMenu* contextMenu() const { return m_menu; }
    QAction* menuAction(MenuAction action) const { return m_menuActions[action]; }
    QPointF pastePosition() const { return m_pastePosition; }
    void setPastePosition(const QPointF& position) { m_pastePosition = position; }
    QPointF pasteOffset() const { return m_pasteOffset; }
    bool hasCopiedAnnotation() const { return m_copied != nullptr; }
    int copiedSelectionSize() const { return m_copiedSelection.size(); }
    bool hasSelection() const;

public slots:
    void clipboardChanged();
    void onImportFilesSelected(const QStringList& files);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildContextMenu();
    void runMenuAction(int action);
    void showNoPermission();
    // The items a command acts on: every selected item of the list, else the current item.
    QList<WhiteBoardItem*> commandTargets() const;
    void storeNow(WhiteBoardItem* item);
    // false when the room's storage limit refused the copy (the paste then stops).
    bool pasteAnnotation(const Annotation& copied, const QPixmap& pixmap, const QPoint& move, bool logMissing);
    // Reads an image file that may be taken: 1 to 4999999 bytes. refused is set when the room's storage
    // limit refused it.
    bool readImageFile(const QString& path, QByteArray& bytes, bool* refused);
    WhiteBoardItem* placeImage(WhiteBoardItem* item, const QPixmap& pixmap, const QPointF& at, const QByteArray& block);

    QMenu* m_menu = nullptr;
    QAction* m_menuActions[MenuActionCount] = {};
    QPointF m_pasteOffset { kPasteStep, kPasteStep };
    std::unique_ptr<Annotation> m_copied;
    QPixmap m_copiedPixmap;
    QList<Annotation> m_copiedSelection;
    QList<QPixmap> m_copiedPixmaps;
    bool m_importRefused = false;
};
