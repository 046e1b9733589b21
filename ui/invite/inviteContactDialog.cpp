#include "ui/invite/inviteContactDialog.h"

#include "base/userPrefs.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/vStandardItemModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace {

constexpr int kHeaderMinimumSection = 200;
constexpr int kButtonGap = 10;
// What the elided name leaves of the column: with a scroll bar, with pictures, without.
constexpr int kTextInsetScrolled = 85;
constexpr int kTextInsetPictures = 45;
constexpr int kTextInsetPlain = 65;
constexpr int kTextPadding = 10;
constexpr int kFitSlack = 11;

const char* const kShowOnlineOnlyKey = "inviteContactShowOnlineOnly";
const char* const kShowPicturesKey = "inviteContactShowPics";

QStandardItem* itemAt(const QModelIndex& index)
{
    const auto* model = qobject_cast<const QStandardItemModel*>(index.model());
    return model ? model->itemFromIndex(index) : nullptr;
}

bool isGroup(const QStandardItem* item)
{
    return item && (item->type() == BuddyGroupItem::kType || item->type() == ContactGroup::kType);
}

// The first item below the root (depth first, in row order) that the test accepts.
QStandardItem* findItem(QStandardItem* root, const std::function<bool(QStandardItem*)>& test)
{
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* child = root->child(row, 0);
        if (!child)
            continue;
        if (test(child))
            return child;
        if (QStandardItem* found = findItem(child, test))
            return found;
    }
    return nullptr;
}

void forEachOwnGroup(QStandardItem* root, const std::function<void(BuddyGroupItem*)>& visit)
{
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* child = root->child(row, 0);
        if (!child)
            continue;
        if (child->type() == BuddyGroupItem::kType)
            visit(static_cast<BuddyGroupItem*>(child));
        forEachOwnGroup(child, visit);
    }
}

const QTreeView* treeOf(const QObject* delegate)
{
    return qobject_cast<const QTreeView*>(delegate->parent());
}

bool scrollBarShown(const QTreeView* view)
{
    return view && view->verticalScrollBar() && view->verticalScrollBar()->isVisible();
}

} // namespace

// ---- The rows ----

ContactsViewItemDelegate::ContactsViewItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void ContactsViewItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStandardItem* item = itemAt(index);
    if (!item || item->type() != BuddyItem::kType) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const auto* contact = static_cast<const BuddyItem*>(item);
    painter->save();
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled
        ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
        : QPalette::Disabled;
    QColor pen = option.palette.color(group, QPalette::Text);
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        pen = option.palette.color(group, QPalette::HighlightedText);
    }
    painter->setPen(pen);

    if (m_showPictures && contact->contactState() == kContactConfirmed && contact->isOnline()
        && (contact->hasPicture(0) || contact->hasPicture(1))) {
        const QRect target(option.rect.topLeft() + QPoint(1, 1), option.decorationSize - QSize(2, 2));
        painter->drawPixmap(target, contact->smallProfilePicture());
    }

    const QTreeView* view = treeOf(this);
    const int column = view ? view->columnWidth(index.column()) : 0;
    int width = column - (m_showPictures ? kTextInsetPictures : kTextInsetPlain);
    if (scrollBarShown(view))
        width = column - kTextInsetScrolled;
    const QString name = option.fontMetrics.elidedText(contact->displayName(), Qt::ElideRight, width);
    if (m_showPictures) {
        QRect text = option.rect;
        text.setLeft(option.rect.left() + option.decorationSize.width() + kTextPadding);
        text.setRight(option.rect.right() - kTextPadding);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, name);
    } else {
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    painter->restore();
}

QSize ContactsViewItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStandardItem* item = itemAt(index);
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    if (!item || item->type() != BuddyItem::kType)
        return base;
    if (m_showPictures)
        return m_pictureSize;
    const QTreeView* view = treeOf(this);
    int available = 0;
    if (view) {
        available = view->columnWidth(index.column()) - kTextPadding;
        if (scrollBarShown(view))
            available -= view->verticalScrollBar()->width();
    }
    const QRect bounds = option.fontMetrics.boundingRect(static_cast<const BuddyItem*>(item)->displayName());
    if (available > bounds.right() - bounds.left() + option.decorationSize.width() + kFitSlack)
        return base;
    return QSize(base.width(), qMax(2 * (bounds.bottom() - bounds.top()) + kTextPadding, kPictureSide));
}

// ---- The picker ----

InviteContactDialog::InviteContactDialog(QWidget* room, QStandardItemModel* model)
    : BaseDialog(room)
    , m_model(model)
{
    setTitle(tr("Invite contact"));
    QFont font(defaultFontFamily());
    font.setPointSize(kFontPoints);

    m_view = new QTreeView(mainWidget());
    m_view->setModel(model);
    m_view->setIconSize(m_pictureSize);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(false);
    m_view->setWordWrap(true);
    m_view->header()->setMinimumSectionSize(kHeaderMinimumSection);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    if (model->columnCount() > 1)
        m_view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_view->header()->setStretchLastSection(false);
    m_delegate = new ContactsViewItemDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    if (model->rowCount() > 0 && model->item(0))
        m_view->setRootIndex(model->index(0, 0));
    m_view->expandAll();
    m_view->setAutoFillBackground(false);
    m_view->setFont(font);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_view, &QTreeView::doubleClicked, this, &InviteContactDialog::selectContact);

    m_invite = new QPushButton(tr("Invite"), mainWidget());
    m_invite->setMaximumWidth(kInviteButtonMaxWidth);
    m_invite->setToolTip(tr("Invite selected user into this room"));
    m_invite->setFont(font);
    connect(m_invite, &QPushButton::clicked, this, &InviteContactDialog::onSelectContact);
    // Invite acts on the chosen row: with none chosen it cannot act.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &InviteContactDialog::updateInviteButton);
    updateInviteButton();
    m_close = new QPushButton(tr("Close"), mainWidget());
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto* menu = new QMenu(this);
    m_showOffline = menu->addAction(tr("&Show offline contacts"));
    m_showOffline->setCheckable(true);
    connect(m_showOffline, &QAction::triggered, this, &InviteContactDialog::onShowOfflineContactsBtn);
    m_showPictures = menu->addAction(tr("Show contact p&ictures"));
    m_showPictures->setCheckable(true);
    connect(m_showPictures, &QAction::triggered, this, &InviteContactDialog::onShowContactPicsBtn);
    m_options = new QToolButton(mainWidget());
    m_options->setIcon(QIcon(QStringLiteral(":/sharedWidgets/images/more_gray.png")));
    m_options->setAccessibleName(tr("Options"));
    m_options->setToolTip(tr("Options"));
    m_options->setMenu(menu);
    m_options->setPopupMode(QToolButton::InstantPopup);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(m_options, 0, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_invite);
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_view);
    layout->addSpacing(kButtonGap);
    layout->addLayout(buttons);

    setModal(false);
    setMinimumWidth(kMinimumWidth);
    adjustSize();
    setSizeGripEnabled(true);

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    m_showOnlineOnly
        = settings.value(QLatin1String(kShowOnlineOnlyKey), settings.value(QStringLiteral("showOnlineOnly"), false))
              .toBool();
    m_showPicturesOn
        = settings.value(QLatin1String(kShowPicturesKey), settings.value(QStringLiteral("facesOn"), true)).toBool();
    settings.endGroup();
    m_showOffline->setChecked(!m_showOnlineOnly);
    m_showPictures->setChecked(m_showPicturesOn);

    applyOnlineFilter(model->invisibleRootItem());
    applyPictureMode();
    showRaiseActivate(false);
}

void InviteContactDialog::applyOnlineFilter(QStandardItem* group)
{
    const QModelIndex parent = group == m_model->invisibleRootItem() ? QModelIndex() : group->index();
    for (int row = 0; row < group->rowCount(); ++row) {
        QStandardItem* child = group->child(row, 0);
        if (!child)
            continue;
        if (isGroup(child)) {
            applyOnlineFilter(child);
        } else if (child->type() == BuddyItem::kType) {
            const auto* contact = static_cast<const BuddyItem*>(child);
            const bool hide = m_showOnlineOnly && contact->contactState() == kContactConfirmed
                && contact->onlineState() == kOfflineState;
            m_view->setRowHidden(row, parent, hide);
        }
    }
    if (group->type() == BuddyGroupItem::kType)
        static_cast<BuddyGroupItem*>(group)->updateOnlineCount();
}

void InviteContactDialog::applyPictureMode()
{
    m_delegate->setShowPictures(m_showPicturesOn);
    m_view->setIconSize(m_showPicturesOn ? m_pictureSize : m_smallIconSize);
    m_view->resizeColumnToContents(1);
}

void InviteContactDialog::onShowOfflineContactsBtn()
{
    m_showOnlineOnly = !m_showOffline->isChecked();
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QLatin1String(kShowOnlineOnlyKey), m_showOnlineOnly);
    settings.endGroup();
    applyOnlineFilter(m_model->invisibleRootItem());
}

void InviteContactDialog::onShowContactPicsBtn()
{
    m_showPicturesOn = m_showPictures->isChecked();
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QLatin1String(kShowPicturesKey), m_showPicturesOn);
    settings.endGroup();
    applyPictureMode();
}

void InviteContactDialog::tell(const QString& text)
{
    new VDialog(this, nullptr, QString(), text, this, true);
}

void InviteContactDialog::selectContact(const QModelIndex& index)
{
    if (!index.isValid()) {
        m_view->clearSelection();
        return;
    }
    QStandardItem* item = m_model->itemFromIndex(index.sibling(index.row(), 0));
    if (!item)
        return;
    if (item->type() == BuddyItem::kType) {
        const auto* contact = static_cast<const BuddyItem*>(item);
        if (contact->contactState() != kContactConfirmed) {
            tell(tr("Sorry, %1 is pending and cannot be invited into the room.").arg(contact->displayName()));
            return;
        }
        emit inviteContactSelected(
            item->data(kItemIdRole).toULongLong(), contact->email(), contact->telephone(), QString());
    } else if (isGroup(item)) {
        tell(tr("Please select a contact, not a group, before clicking the Invite button"));
    } else if (item->type() == Contact::kType) {
        const auto* person = static_cast<const Contact*>(item);
        emit inviteContactSelected(0, person->email(), person->telephone(), person->roleId());
    }
}

void InviteContactDialog::onSelectContact()
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && m_view->selectionModel()->hasSelection())
        selectContact(current);
}

void InviteContactDialog::updateInviteButton()
{
    m_invite->setEnabled(m_view->selectionModel()->hasSelection());
}

void InviteContactDialog::onBuddyChanged(const BuddyItem* changed)
{
    if (!changed)
        return;
    const uint64_t id = changed->userId();
    QStandardItem* found = findItem(m_model->invisibleRootItem(), [id](QStandardItem* item) {
        return item->type() == BuddyItem::kType && static_cast<BuddyItem*>(item)->userId() == id;
    });
    if (!found)
        return;
    static_cast<BuddyItem*>(found)->copyFrom(*changed);
    if (found->parent() && found->parent()->type() == BuddyGroupItem::kType)
        applyOnlineFilter(found->parent());
}

void InviteContactDialog::replaceOwnContactsGroup(BuddyGroupItem* group)
{
    if (!group)
        return;
    QMap<int, bool> expanded;
    forEachOwnGroup(m_model->invisibleRootItem(),
        [&](BuddyGroupItem* g) { expanded.insert(int(g->groupId()), m_view->isExpanded(g->index())); });

    BuddyGroupItem* old = nullptr;
    for (QStandardItem* match :
        m_model->findItems(group->text(), Qt::MatchFixedString | Qt::MatchCaseSensitive | Qt::MatchRecursive, 0)) {
        if (match->type() == group->type() && static_cast<BuddyGroupItem*>(match)->groupId() == group->groupId()) {
            old = static_cast<BuddyGroupItem*>(match);
            break;
        }
    }
    if (old) {
        QStandardItem* parent = old->parent() ? old->parent() : m_model->invisibleRootItem();
        const int row = old->row();
        if (parent->columnCount() < 2)
            parent->setColumnCount(2);
        parent->setChild(row, 0, group);
        parent->setChild(row, 1, group->countItem());
    } else {
        m_model->appendRow({ group, group->countItem() });
    }

    onShowOfflineContactsBtn();
    forEachOwnGroup(m_model->invisibleRootItem(),
        [&](BuddyGroupItem* g) { m_view->setExpanded(g->index(), expanded.value(int(g->groupId()), true)); });
    // The chosen row may have gone with the old group.
    updateInviteButton();
}

void InviteContactDialog::closeEvent(QCloseEvent* event)
{
    hide();
    emit dlgClosed();
    event->accept();
}

void InviteContactDialog::resizeEvent(QResizeEvent* event)
{
    BaseDialog::resizeEvent(event);
    m_view->resizeColumnToContents(1);
}

void InviteContactDialog::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    m_pressX = int(std::lround(event->localPos().x()));
    m_pressY = int(std::lround(event->localPos().y()));
}

void InviteContactDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - QPoint(m_pressX, m_pressY));
}

void InviteContactDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
