/*
 * Sets up a read-only, single-selection table on the room's hands-up model and wraps one such
 * table in a translucent tool window titled with its row count. The table holds no rows of its
 * own, so every instance made for a room shows the same model, and a context menu request goes to
 * the room with the index under the mouse. The column scale and the title are set once at
 * construction; after that they change only when applyScaleFactor or updateTitle is called.
 */
#include "ui/room/handupQueue.h"

#include "ui/foundation/theme.h"
#include "ui/room/roomWidget.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QVBoxLayout>

HandupQueue::HandupQueue(RoomWidget* room, QWidget* parent)
    : QTableView(parent)
    , m_room(room)
{
    setObjectName(QStringLiteral("handUpQueue"));
    // The model goes in before the column setup below, because the header has sections only for
    // the model's columns.
    setModel(room->handsUpModel());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont listFont = font();
    listFont.setPointSize(11);
    setFont(listFont);
    setStyleSheet(QStringLiteral("color:white; background-color:rgba(255, 255, 100, 50); selection-color:black;"
                                 "selection-background-color: rgba(255, 255, 100, 100) "));
    // The name takes what the two icon columns leave.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    applyScaleFactor(room->scaleFactor());
}

void HandupQueue::applyScaleFactor(double scale)
{
    // Each icon column is 28 pixels at scale 1 and 42 at 1.5.
    const int width = qRound(28 * scale);
    setColumnWidth(1, width);
    setColumnWidth(2, width);
}

void HandupQueue::contextMenuEvent(QContextMenuEvent* event)
{
    // Over empty space the index is invalid, and it is passed on as it is.
    m_room->handUpQueueMenu(indexAt(event->pos()));
    event->accept();
}

HandupWindow::HandupWindow(RoomWidget* room)
    : QWidget(room, Qt::Tool)
    , m_room(room)
{
    setObjectName(QStringLiteral("handUpWindow"));
    setWindowIcon(QIcon(themeImagePath(15)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_queue = new HandupQueue(room, this);
    layout->addWidget(m_queue);
    setWindowOpacity(0.8);
    // Reads the count through m_queue, so the queue must exist by now.
    updateTitle();
}

void HandupWindow::updateTitle()
{
    const QAbstractItemModel* model = m_queue->model();
    setWindowTitle(RoomWidget::tr("Hands up: %1").arg(model ? model->rowCount() : 0));
}
