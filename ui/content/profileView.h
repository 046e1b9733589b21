#pragma once
// The business card on show, in the room window's left pane: heading, name, title and picture, the
// "Business card" button that opens all its details, and (for everybody but participants) a close
// button. The client of the user who put the card on the stage announces it, every edit and its closing
// to the room; the others follow those messages. A card's texts are another participant's and are shown
// as written; only its web page becomes a link, opened as a web address. GUI thread only.
#include "store/profileItem.h"
#include "ui/content/roomContentView.h"
#include "ui/content/stageItemViews.h"
#include "ui/foundation/baseDialog.h"

#include <QPointer>

class DBData;
class DBItem;
class QLabel;
class QPushButton;
class QToolButton;
class ProfileView;
class RoomModel;

// All fields of one card, the web page as a link.
class ProfileDetails : public BaseDialog {
    Q_OBJECT
public:
    // Reads the view's own card at every refresh.
    ProfileDetails(const ProfileItem* card, ProfileView* view);
    ~ProfileDetails() override;

    void refresh();

    QLabel* pictureLabel() const { return m_pictureLabel; }
    QLabel* headingLabel() const { return m_headingLabel; }
    QLabel* valueLabel(int row) const { return m_values[row]; }
    QLabel* captionLabel(int row) const { return m_captions[row]; }
    QPushButton* okButton() const { return m_okButton; }

    static constexpr int kRows = 10;
    enum Row { Heading, Name, Title, Phone, Email, WebPage, Address1, Address2, OrgName, OrgUnit };

signals:
    void profileDetailsClosed();

public slots:
    void webLinkActivated(const QString& link);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRow(int row, const QString& text);

    const ProfileItem* m_card;
    ProfileView* m_view;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_headingLabel = nullptr;
    QLabel* m_captions[kRows] = {};
    QLabel* m_values[kRows] = {};
    QPushButton* m_okButton = nullptr;
};

class ProfileView : public RoomContentView, public ProfileItemView {
    Q_OBJECT
public:
    static constexpr QSize kBaseSizeHint { 150, 100 };

    // The room is not owned.
    ProfileView(RoomModel* room, QWidget* parent);
    ~ProfileView() override;

    Guid itemId() const override { return m_card.m_itemID; }
    const ProfileItem& card() const { return m_card; }
    ProfileDetails* details() const { return m_details; }
    // Set before this user's card opens: opening it then announces it to the room.
    void setShareOnOpen(bool on) { m_shareOnOpen = on; }
    bool shareOnOpen() const { return m_shareOnOpen; }

    // The card's data arrived for the stage.
    void openItem(const DBItem& item, const DBData& data);
    // A card another participant opened or edited.
    void loadProfile(const Guid& itemId, const QString& name, const QByteArray& record) override;
    // The room window closes the card on show (it was deleted).
    void closeProfile() override { onClose(); }
    // The card goes on the stage and its data is still loading.
    void updateItem(const DBItem& item);
    void setTitle(const QString& name);
    void applyPermissions() override;
    void applyScaleFactor(double factor) override;
    void showProfile();
    // The properties dialog saved the card on show.
    void applyProperties(const ProfileItem& edited);
    // The room said the card closed.
    void onItemDeleted(const Guid& itemId);
    // The card's web page, opened as a web address by the room window.
    void openLink(const QString& link);

    QSize sizeHint() const override;

    QLabel* headingLabel() const { return m_headingLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    QToolButton* closeButton() const { return m_closeButton; }
    QPushButton* detailsButton() const { return m_detailsButton; }

signals:
    void profileViewChanged();

public slots:
    void showDetails();
    void onClose();
    void onProfileDetailsClosed();

private:
    void showTexts();
    void closeDetails();

    RoomModel* m_room;
    ProfileItem m_card;
    QPointer<ProfileDetails> m_details;
    bool m_shareOnOpen = false;

    QLabel* m_headingLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    QPushButton* m_detailsButton = nullptr;
};
