#pragma once
// The web link on the centre stage: its name and address, launching it for oneself or (with the launch
// permission) for everybody, starting a web tour, its properties and copying the address. A launching
// link opens in the viewer's browser once per opening unless it is set not to, and again only after that
// setting changed. Addresses go to the room window, which opens web addresses only. GUI thread only.
#include "store/permissionIdTypes.h"
#include "store/urlItem.h"
#include "ui/content/roomContentView.h"

class DBData;
class DBItem;
class QLabel;
class QPushButton;
class QToolButton;
class RoomModel;

class UrlView : public RoomContentView {
    Q_OBJECT
public:
    // The room is not owned.
    UrlView(RoomModel* room, QWidget* parent);
    ~UrlView() override;

    Guid itemId() const override { return m_item.itemID; }
    const UrlItem& item() const { return m_item; }
    bool launched() const { return m_launched; }

    // The item's data arrived for the stage.
    void openItem(const DBItem& item, const DBData& data);
    // The item goes on the stage and its data is still loading: no close button meanwhile.
    void updateItem(const DBItem& item);
    // The shown item's data block changed (the room's result of an edit here, or another participant's).
    void onDataChanged(const DBData& data);
    // An edit made here shows at once; the room's results of it are then no change.
    void applyOwnEdit(const DBData& data);
    void setTitle(const QString& name);
    void setPageNumbers(int position, int count);
    void applyPermissions() override;
    void applyScaleFactor(double factor) override;
    void showItem();
    // Another participant launched the shown item for all.
    void doLaunchForMe();

    QLabel* titleLabel() const { return m_titleLabel; }
    // The link's address, as plain text under its name.
    QLabel* addressLabel() const { return m_addressLabel; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QToolButton* previousButton() const { return m_previousButton; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    QToolButton* propertiesButton() const { return m_propertiesButton; }
    QToolButton* copyButton() const { return m_copyButton; }
    QPushButton* launchForMeButton() const { return m_launchForMeButton; }
    QPushButton* launchForAllButton() const { return m_launchForAllButton; }
    QPushButton* webTourButton() const { return m_webTourButton; }
    QWidget* otherOptions() const { return m_otherOptions; }

signals:
    void urlViewClosed();
    void onStartWebTour(const Guid& itemId, const QString& address);

public slots:
    void onLaunchForMe();
    void onLaunchForAll();
    void onWebTour();
    void onClose();
    void onPrevSlide();
    void onNextSlide();
    void onPropertiesButton();
    void onCopyUrl();

private:
    bool allowed(RoomPermission permission) const;
    void applyData(const DBData& data);
    // The window that shows this view starts the tour; without one the button stays hidden.
    bool webTourConnected() const;

    RoomModel* m_room;
    UrlItem m_item;
    bool m_launched = false;
    // The shown item's data has arrived: announcing it again is no new opening.
    bool m_hasData = false;
    // Blocks of edits made here that the room has not returned yet, oldest first: an older one coming
    // back must not undo a newer one (and open the link once more when the newer one comes back).
    QList<QByteArray> m_ownEdits;

    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_propertiesButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QPushButton* m_launchForMeButton = nullptr;
    QPushButton* m_launchForAllButton = nullptr;
    QPushButton* m_webTourButton = nullptr;
    QWidget* m_otherOptions = nullptr;
};
