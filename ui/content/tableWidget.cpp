/*
 * Builds a tool bar over a TableView and keeps the two in step. Most button clicks go straight to
 * the view's slots, while the page arrows become the pageLeft and pageRight signals; the view
 * answers with signals that fill or empty the filter box and ask for the table to be closed.
 * openTable sets the title and gives the ids to the model, loadTable passes the message on to the
 * view, and storeInCache writes the model's stored form into the room's cache. Which buttons show
 * follows the room's permissions, so applyPermissions has to run again when these change.
 */
#include "ui/content/tableWidget.h"

#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/models/roomContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const char* const kTableIcon = ":sharedWidgets/table.png";
const char* const kButtonStyle = "QPushButton{border: 1px solid gray; border-radius: 3px;color:white;} "
                                 "QPushButton:hover{border: 1px solid white; background-color:rgb(0,139,242);} "
                                 "QPushButton:checked{border: 1px solid white; background-color:rgb(50,179,255);} "
                                 "QPushButton:checked:hover{border: 1px solid white; "
                                 "background-color:rgb(0,139,242);} QToolTip{ color:black; font:12px; "
                                 "background-color:white; }";
// Having no selector, the sheet reaches the widgets inside the bar too, so labels without a style
// of their own also come out white on the dark ground.
const char* const kBarStyle = "color: white; background-color: rgb(32, 65, 100);";

} // namespace

TableWidget::TableWidget(RoomApi* room, QWidget* parent)
    : RoomContentView(parent)
    , m_room(room)
{
    // The view is made first because the button connections further down name it as their
    // receiver.
    m_view = new TableView(room, this);
    connect(m_view, &TableView::filterRequested, this, &TableWidget::onFilter);
    connect(m_view, &TableView::closeRequested, this, &TableWidget::closeRequested);
    connect(m_view, &TableView::sortCleared, this, &TableWidget::onClearFilter);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tableToolBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QLatin1String(kBarStyle));

    m_icon = new QLabel(bar);
    m_icon->setScaledContents(true);
    m_icon->setPixmap(QPixmap(QLatin1String(kTableIcon)));
    m_title = plainLabel(QString(), bar);
    m_title->setFont(sharedFont10pt());
    m_title->setStyleSheet(QStringLiteral("color:white "));

    m_filterBox = new QWidget(bar);
    auto* filterRow = new QHBoxLayout(m_filterBox);
    filterRow->setContentsMargins(0, 0, 0, 0);
    auto* filterLabel = new QLabel(tr("Filter"), m_filterBox);
    filterLabel->setFont(sharedFont8pt());
    m_filterText = new QLineEdit(m_filterBox);
    // Read only, since the text is the description that applyFilter() returned; typing here would
    // not change the filter.
    m_filterText->setReadOnly(true);
    m_filterText->setFont(sharedFont8pt());
    m_clearFilter = new QPushButton(tr("Clear filter"), m_filterBox);
    m_clearFilter->setFont(sharedFont8pt());
    m_clearFilter->setFocusPolicy(Qt::StrongFocus);
    connect(m_clearFilter, &QPushButton::clicked, this, &TableWidget::onClearFilter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filterText);
    filterRow->addWidget(m_clearFilter);
    m_filterBox->hide();

    m_zoomIn = toolButton(tr("Zoom in"), tr("Zoom in"));
    m_zoomOut = toolButton(tr("Zoom out"), tr("Zoom out"));
    m_clearTable = toolButton(tr("Clear entire table"), tr("Clear entire table"));
    m_print = toolButton(tr("Open for printing"), tr("Open for printing"));
    m_save = toolButton(tr("Save as..."), tr("Save as"));
    m_previous = toolButton(tr("Previous page"), tr("Previous page"));
    m_next = toolButton(tr("Next page"), tr("Next page"));
    m_close = toolButton(tr("Close"), tr("Close"));
    // toolButton() makes the buttons as children of the frame; here they move into the bar, whose
    // style and layout then cover them.
    for (QToolButton* button : toolButtons())
        button->setParent(bar);
    connect(m_zoomIn, &QToolButton::clicked, m_view, &TableView::onZoomInTable);
    connect(m_zoomOut, &QToolButton::clicked, m_view, &TableView::onZoomOutTable);
    connect(m_clearTable, &QToolButton::clicked, m_view, &TableView::onClearTable);
    connect(m_print, &QToolButton::clicked, m_view, &TableView::onPrint);
    connect(m_save, &QToolButton::clicked, m_view, &TableView::onSave);
    connect(m_previous, &QToolButton::clicked, this, &TableWidget::onPrevSlide);
    connect(m_next, &QToolButton::clicked, this, &TableWidget::onNextSlide);
    connect(m_close, &QToolButton::clicked, m_view, &TableView::closeTable);

    m_pageLabel = new QLabel(bar);
    m_pageLabel->setFont(sharedFont10pt());
    m_pageLabel->setProperty("textType", QStringLiteral("heading2"));

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(5, 2, 2, 2);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1);
    row->addStretch();
    row->addWidget(m_filterBox);
    row->addSpacing(30);
    // The next and close buttons are left out of this list because the page label has to stand
    // between the two arrows.
    for (QToolButton* button : { m_zoomIn, m_zoomOut, m_clearTable, m_print, m_save, m_previous })
        row->addWidget(button);
    row->addWidget(m_pageLabel);
    row->addWidget(m_next);
    row->addWidget(m_close);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_view, 1);

    // Has to come last, as it sizes the icon and the buttons made above. m_scale starts at 0, so a
    // real factor gets past the equality test on this first call.
    applyScaleFactor(uiScaleFactor(screen()));
}

TableWidget::~TableWidget() = default;

QToolButton* TableWidget::toolButton(const QString& tip, const QString& name)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(tip);
    button->setAccessibleName(name);
    button->setStyleSheet(QLatin1String(kButtonStyle));
    return button;
}

QList<QToolButton*> TableWidget::toolButtons() const
{
    return { m_zoomIn, m_zoomOut, m_clearTable, m_print, m_save, m_previous, m_next, m_close };
}

// Pairs each button with its picture and the picture's size before scaling. The sizes differ, 11
// by 19 for the left arrow and 16 by 16 for the close cross, while applyScaleFactor gives every
// button the same square.
QList<TableWidget::ButtonLook> TableWidget::buttonLooks() const
{
    // The light zoom-out picture is not in the bundle; the plain one stands in for it.
    return { { m_zoomIn, QSize(22, 22), ":sharedWidgets/zoominlite.png" },
        { m_zoomOut, QSize(22, 22), ":sharedWidgets/zoomout.png" },
        { m_clearTable, QSize(22, 23), ":sharedWidgets/trash.png" },
        { m_print, QSize(23, 22), ":sharedWidgets/fileprint.png" },
        { m_save, QSize(20, 20), ":sharedWidgets/save.png" },
        { m_previous, QSize(11, 19), ":sharedWidgets/leftArrowWhite.png" },
        { m_next, QSize(12, 19), ":sharedWidgets/rightArrowWhite.png" },
        { m_close, QSize(16, 16), ":sharedWidgets/closebtnlite.png" } };
}

TableModel* TableWidget::model() const
{
    return m_view->tableModel();
}

void TableWidget::openTable(const Guid& itemId, const Guid& dataId, const QString& name)
{
    m_title->setText(name);
    m_view->setTitle(name);
    model()->openTable(itemId, dataId);
    // isHidden() tells whether the box itself was hidden, not whether it is on screen, so a filter
    // left from the previous table is cleared even while the whole frame is not shown.
    if (!m_filterBox->isHidden())
        onClearFilter();
    applyPermissions();
}

void TableWidget::loadTable(ObjMsg& msg)
{
    m_view->loadTable(msg);
}

QByteArray TableWidget::storedForm()
{
    return model()->storedForm();
}

// Does nothing without a room or a cache. The entry is filed under the data id in the model's
// record, so the table must have been opened first.
void TableWidget::storeInCache()
{
    if (!m_room || !m_room->cache())
        return;
    // Kept in a local because the DBData is built from its raw pointer; the bytes have to stay
    // alive until updateData() returns.
    const QByteArray bytes = storedForm();
    DBData data(model()->record().m_dataId, ItemTypeTable, bytes.constData(), int32_t(bytes.size()));
    m_room->cache()->updateData(&data);
}

void TableWidget::setTitle(const QString& title)
{
    m_title->setText(title);
    m_view->setTitle(title);
}

// Page 2 of 5 shows as "2 of 5"; the numbers are shown as given, with no range check.
void TableWidget::setPageNumbers(int current, int total)
{
    m_pageLabel->setText(QStringLiteral("%1 of %2").arg(current).arg(total));
}

void TableWidget::setEditorName(const QString& name)
{
    model()->setEditorName(name);
}

Guid TableWidget::itemId() const
{
    return m_view->tableModel()->record().m_tableId;
}

// Can be called repeatedly as rights change, since every setting is worked out afresh. Without a
// room each permission counts as refused, so the buttons that depend on one are hidden.
void TableWidget::applyPermissions()
{
    const auto may = [this](RoomPermission id) { return m_room && m_room->hasPermission(id); };
    m_print->setVisible(may(RoomPermission::Print));
    m_save->setVisible(may(RoomPermission::Export));
    // Clearing the whole table depends on the user's role, not on a single permission:
    // participants do not see the button.
    m_clearTable->setVisible(m_room && !m_room->isParticipant());
    const bool navigate = may(RoomPermission::NavigateContent);
    for (QWidget* w : { static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_pageLabel),
             static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_close) })
        w->setVisible(navigate);
    // The triggers are put back only if they had been switched off, so a call that changes nothing
    // about this right leaves the view's present triggers alone.
    if (!may(RoomPermission::TableCells))
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    else if (m_view->editTriggers() == QAbstractItemView::NoEditTriggers)
        m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    if (!may(RoomPermission::TableShape))
        m_view->closeEditors();
}

void TableWidget::closeEditors()
{
    m_view->closeEditors();
}

// The comparison spares reloading eight pictures when the factor has not changed.
void TableWidget::applyScaleFactor(double factor)
{
    if (factor == m_scale)
        return;
    m_scale = factor;
    // Rounded to whole pixels: at a factor of 1.25 the side is 28 * 1.25 = 35.
    const int side = int(std::lround(kButtonSide * factor));
    m_icon->setFixedSize(side, side);
    for (const ButtonLook& look : buttonLooks())
        setScaledIconAndSize(
            look.button, QSize(kButtonSide, kButtonSide), look.icon, QString::fromLatin1(look.image), factor);
}

// The view works out the filter from its selected cells. An empty description leaves the box as it
// is, so an earlier filter's text stays in place.
void TableWidget::onFilter()
{
    const QString description = m_view->applyFilter();
    if (description.isEmpty())
        return;
    m_filterText->setText(description);
    m_filterBox->show();
}

// Reached from the Clear filter button, from openTable() and from the view's sortCleared signal,
// so it must also work when no filter is set.
void TableWidget::onClearFilter()
{
    m_view->clearFilter();
    m_filterText->clear();
    m_filterBox->hide();
}

void TableWidget::onPrevSlide()
{
    emit pageLeft();
}

void TableWidget::onNextSlide()
{
    emit pageRight();
}
