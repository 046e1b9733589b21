#pragma once
// Who may enter one of the owner's rooms: the room's access list with each member's roles, a role
// changed, one member or everybody removed, and access offered to a contact dragged in from the contacts
// list. The manager keeps the list; the dialog asks for it, shows it and sends the changes. GUI thread only.
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/vTableView.h"

#include <QList>
#include <QTimer>
#include <cstdint>

class MgrModel;
class QGroupBox;
class QLabel;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QVBoxLayout;
class RoomAccessDlg;
class RoomItem;
class RoomsTabHost;

class RoomAccessView : public VTableView {
    Q_OBJECT
public:
    explicit RoomAccessView(RoomAccessDlg* dialog);

    QSortFilterProxyModel* proxy() const { return m_proxy; }
    void setProxy(QSortFilterProxyModel* proxy);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    RoomAccessDlg* m_dialog = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    // While focus arrives: the row the view makes current by itself is nobody's choice.
    bool m_focusArriving = false;
};

class RoomAccessDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kLoadingMs = 6000;
    static constexpr int kSaveMs = 600;
    // Between the dialog and the contacts pane.
    static constexpr int kPaneGap = 10;
    static constexpr int kAccessMinimumHeight = 420;

    RoomAccessDlg(const RoomItem& room, MgrModel& manager, RoomsTabHost* pane);
    ~RoomAccessDlg() override;

    // Where a dialog of that size goes beside the pane, so that the Contacts list it is dragged from
    // stays in sight: left of the pane, else right of it, else on the side with more room; inside the
    // screen's available area in every case.
    static QPoint besidePane(const QRect& pane, const QSize& dialog, const QRect& screen);

    uint64_t roomId() const { return m_roomId; }
    // A new access list of a room; another room's is ignored.
    void onAccessList(uint64_t roomId);
    void onRolesReceived(uint64_t userId, const QList<RoomAccessRole>& roles);
    // The rows of a drop from the contacts view, once the drag is known to come from there.
    void dropContacts(const QMimeData* data);

    uint64_t selectedMember() const { return m_selected; }
    bool offering() const { return m_offering; }
    RoomAccessView* accessView() const { return m_view; }
    QGroupBox* rolesBox() const { return m_rolesBox; }
    QLabel* loadingLabel() const { return m_loading; }
    QLabel* hintLabel() const { return m_hint; }
    QLabel* appliedLabel() const { return m_applied; }
    QList<QRadioButton*> roleChoices() const { return m_choices; }
    QPushButton* offerButton() const { return m_offer; }
    QPushButton* revokeAllButton() const { return m_revokeAll; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }
    QTimer& loadingTimer() { return m_loadingTimer; }
    QTimer& saveTimer() { return m_saveTimer; }

public slots:
    void onOffer();
    void onRevokeAll();
    void onDelete();
    void onDeleteConfirmed();
    void onRevokeAllConfirmed();
    void onSave();
    void onClose();
    void onAccessViewSelection(const QModelIndex& index);
    void onLoadingTimer();
    void onSaveTimer();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void selectMember(uint64_t userId);
    bool acceptsDrag(const QDropEvent* event) const;
    void clearChoices();
    void startLoading();
    QList<uint32_t> chosenRoleIds() const;
    RoomItem* room() const;
    QString dragHint() const;

    MgrModel& m_manager;
    RoomsTabHost* m_pane = nullptr;
    uint64_t m_roomId = 0;
    uint64_t m_selected = 0;
    bool m_offering = false;
    QList<RoomAccessRole> m_roles;
    QList<QRadioButton*> m_choices;
    QTimer m_loadingTimer;
    QTimer m_saveTimer;
    RoomAccessView* m_view = nullptr;
    QGroupBox* m_rolesBox = nullptr;
    QVBoxLayout* m_rolesLayout = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_applied = nullptr;
    QPushButton* m_offer = nullptr;
    QPushButton* m_revokeAll = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};
