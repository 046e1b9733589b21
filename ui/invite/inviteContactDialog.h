#pragma once
// The contact picker of an invitation into a room: the room window's tree of the user's own contacts
// and the people the room server offers, with offline contacts and pictures switched on or off (both
// remembered). It refuses groups and pending contacts and reports the chosen person with
// inviteContactSelected. The model belongs to the room window. Not modal; dragged by its body.
// GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QSize>
#include <QStyledItemDelegate>

class BuddyGroupItem;
class BuddyItem;
class QAction;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// Draws the rows of the user's own contacts: the picture when pictures are on and the contact can be
// seen, the name elided to the column.
class ContactsViewItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPictureSide = 38;
    static constexpr int kSmallIconSide = 18;

    explicit ContactsViewItemDelegate(QObject* parent = nullptr);

    void setShowPictures(bool on) { m_showPictures = on; }
    bool showPictures() const { return m_showPictures; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_showPictures = true;
    QSize m_pictureSize { kPictureSide, kPictureSide };
    QSize m_smallIconSize { kSmallIconSide, kSmallIconSide };
};

class InviteContactDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 450;
    static constexpr int kInviteButtonMaxWidth = 120;
    static constexpr int kFontPoints = 12;

    // Builds and shows the picker over the room window; the model stays the caller's.
    InviteContactDialog(QWidget* room, QStandardItemModel* model);

    // Called by the room window when a contact of the user's own list changed.
    void onBuddyChanged(const BuddyItem* changed);
    // A freshly built own-contacts group takes the place of the shown one (appended when none is
    // shown); collapsed groups stay collapsed.
    void replaceOwnContactsGroup(BuddyGroupItem* group);

    QTreeView* view() const { return m_view; }
    QStandardItemModel* model() const { return m_model; }
    ContactsViewItemDelegate* delegate() const { return m_delegate; }
    QPushButton* inviteButton() const { return m_invite; }
    QPushButton* closeDialogButton() const { return m_close; }
    QToolButton* optionsButton() const { return m_options; }
    QAction* showOfflineAction() const { return m_showOffline; }
    QAction* showPicturesAction() const { return m_showPictures; }
    bool showOnlineOnly() const { return m_showOnlineOnly; }
    bool picturesShown() const { return m_showPicturesOn; }

signals:
    void inviteContactSelected(quint64 userId, const QString& email, const QString& telephone, const QString& roleId);
    void dlgClosed();

public slots:
    void selectContact(const QModelIndex& index);
    void onSelectContact();
    void onShowOfflineContactsBtn();
    void onShowContactPicsBtn();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyOnlineFilter(QStandardItem* group);
    void applyPictureMode();
    void tell(const QString& text);
    // Invite is on exactly while a row is chosen.
    void updateInviteButton();

    QTreeView* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
    ContactsViewItemDelegate* m_delegate = nullptr;
    QPushButton* m_invite = nullptr;
    QPushButton* m_close = nullptr;
    QToolButton* m_options = nullptr;
    QAction* m_showOffline = nullptr;
    QAction* m_showPictures = nullptr;
    bool m_showOnlineOnly = false;
    bool m_showPicturesOn = true;
    QSize m_pictureSize { ContactsViewItemDelegate::kPictureSide, ContactsViewItemDelegate::kPictureSide };
    QSize m_smallIconSize { ContactsViewItemDelegate::kSmallIconSide, ContactsViewItemDelegate::kSmallIconSide };
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressY = 0;
};
