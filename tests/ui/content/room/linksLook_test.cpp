// Pictures of the web-link view (a launching link and a web tour), the notice of a refused link, both faces of the link
// properties, the business card, its details and its properties with a picture, at both scales. Every text they show is
// drawn; the card view's hinted size follows the screen.
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/content/profileProperties.h"
#include "ui/content/profileView.h"
#include "ui/content/urlProperties.h"
#include "ui/content/urlView.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/contentTreeSupport.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// A face to recognise on the card: blue with a white band.
QImage portrait()
{
    // The picture has the 3:4 shape of the card's 60 x 80 thumbnail. The band fills 40 of its 160
    // rows, so blue keeps three quarters of the area and stays the commonest colour after scaling,
    // which the colour checks below rely on.
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 200));
    QPainter p(&image);
    p.fillRect(QRect(0, 60, 120, 40), Qt::white);
    return image;
}

void look(QWidget* w, const char* name)
{
    // Pending layout and paint events run first, so the picture shows the widget's settled state.
    // A failed ASSERT here leaves just this helper; the calling function carries on.
    QApplication::processEvents();
    const QImage picture = testsupport::savedPicture(w, QString::fromLatin1(name));
    ASSERT_FALSE(picture.isNull()) << name;
    testsupport::expectTextsShown(w, picture);
}

struct Room {
    Room()
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        room->grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::NavigateContent,
            RoomPermission::LinkProperties, RoomPermission::LaunchForAll, RoomPermission::Share,
            RoomPermission::CardProperties });
    }
    // The room holds pointers to the model and the host. Members are destroyed in reverse order,
    // so with this declaration order the room goes before the two objects it points to.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
};

void lookAtTheLinkView()
{
    Room r;
    UrlView* view = r.room->stage().urlView();
    ASSERT_NE(view, nullptr);
    // A window that starts tours shows the tour button.
    QObject tour;
    // An empty slot is enough to count as a listener. The connection is bound to the local context
    // object and ends with it, before the room is destroyed.
    QObject::connect(view, &UrlView::onStartWebTour, &tour, [] {});
    for (int type : { 18, 19 }) {
        UrlItem link;
        link.urlString = QStringLiteral("https://docs.example.test/start");
        // Without this flag, showing the type 18 link would open its address as a side effect of
        // taking the picture.
        link.doNotAutoLaunch = true;
        const QByteArray blob = link.toDataBlob();
        const DBItem item(itemIdOf(1), 6001, Guid(), dataIdOf(1), 0,
            type == 18 ? QStringLiteral("Team handbook") : QStringLiteral("Guided tour"), uint16_t(type), blob.size(),
            0);
        // Without a parent the view becomes a window of its own, which the wait for exposure
        // needs. Changing the parent also hides a widget, hence the show() further down.
        view->setParent(nullptr);
        // As the room window does when a link goes on the stage.
        view->applyScaleFactor(testsupport::scaledChildDpi() == testsupport::kScaleOneAndAHalfDpi ? 1.5 : 1.0);
        view->openItem(item, DBData(dataIdOf(1), uint16_t(type), blob.constData(), blob.size()));
        view->setPageNumbers(2, 5);
        // Both sizes describe the same layout: 600 x 280 times 1.5 gives 900 x 420.
        view->resize(testsupport::scaledChildDpi() == testsupport::kScaleOneAndAHalfDpi ? 900 : 600,
            testsupport::scaledChildDpi() == testsupport::kScaleOneAndAHalfDpi ? 420 : 280);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        EXPECT_FALSE(view->launchForAllButton()->isHidden());
        EXPECT_FALSE(view->webTourButton()->isHidden());
        look(view, type == 18 ? "UrlView.link" : "UrlView.tour");
        EXPECT_EQ(view->pageLabel()->text(), "2 of 5");
    }
    view->hide();
    // The view goes back under the room, so the room's destruction at the end of this function
    // deletes it too.
    view->setParent(r.room.get());
}

void lookAtTheRefusedLinkNotice()
{
    Room r;
    // A file address is not a web address, so the room raises its notice instead of opening
    // anything.
    r.room->openUrl(QStringLiteral("file:///home/dev/.ssh/id_rsa"));
    VDialog* notice = r.room->stage().refusedLinkNotice();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
    look(notice, "UrlView.refused");
    notice->close();
    // Closing only schedules the notice's deletion. Running the deferred deletes here finishes it
    // while the room still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void lookAtTheLinkProperties()
{
    Room r;
    UrlItem tour;
    tour.urlString = QStringLiteral("https://tour.example.test/");
    const QByteArray blob = tour.toDataBlob();
    const DBItem item(itemIdOf(2), 6001, Guid(), dataIdOf(2), 0, QStringLiteral("Guided tour"), 19, blob.size(), 0);
    struct Face {
        const char* name;
        bool existingTour;
    };
    for (const Face& f : { Face { "UrlProperties.new", false }, Face { "UrlProperties.tour", true } }) {
        QPointer<UrlProperties> dialog = r.room->contentTree()->openNewUrl(Guid(), 0);
        ASSERT_TRUE(dialog);
        if (f.existingTour) {
            // Both faces start from a dialog for a new link. Loading a type 19 item into it
            // switches it to the face of an existing tour, where the launch choices disappear; no
            // cached item is needed for that.
            dialog->loadItem(item, DBData(dataIdOf(2), 19, blob.constData(), blob.size()));
            EXPECT_TRUE(dialog->noLaunchButton()->isHidden());
        } else {
            dialog->nameEdit()->setText(QStringLiteral("Team handbook"));
            dialog->addressEdit()->setText(QStringLiteral("https://docs.example.test/start"));
            EXPECT_FALSE(dialog->webTourButton()->isHidden());
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        look(dialog, f.name);
        dialog->onCancel();
        // The cancelled dialog is really deleted before the next pass opens its own, so the two
        // never overlap.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

ProfileItem sampleCard()
{
    ProfileItem card;
    card.m_name = QStringLiteral("Ann Lee");
    card.m_title = QStringLiteral("Lead engineer");
    card.m_role = QStringLiteral("Presenter");
    card.m_phone = QStringLiteral("+1 555 0100");
    card.m_email = QStringLiteral("ann@example.test");
    card.m_website = QStringLiteral("https://ann.example.test/");
    card.m_address1 = QStringLiteral("1 Main Street");
    card.m_address2 = QStringLiteral("Springfield");
    card.m_orgName = QStringLiteral("Acme");
    card.m_orgUnit = QStringLiteral("Research");
    card.setPicture(ProfileItem::scaledPicture(portrait()));
    return card;
}

void lookAtTheCard()
{
    Room r;
    r.room->setMeetingRole(MeetingRolePresenter);
    ProfileView* view = r.room->stage().profileView();
    ASSERT_NE(view, nullptr);
    const ProfileItem card = sampleCard();
    view->setParent(nullptr);
    view->loadProfile(itemIdOf(3), card.m_name, card.toDataBlob());
    // The hinted size follows the screen: 150 x 100 at 96 DPI.
    const double factor = testsupport::scaledChildDpi() == testsupport::kScaleOneAndAHalfDpi ? 1.5 : 1.0;
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(view->sizeHint(), factor > 1.0 ? QSize(225, 150) : QSize(150, 100));
    // expandedTo takes the larger value in each direction, so texts that need more room than the
    // hinted size are not cut off in the picture.
    view->resize(view->sizeHint().expandedTo(view->minimumSizeHint()));
    look(view, "ProfileView");
    // The picture is drawn where its label is.
    const QImage picture = testsupport::savedPicture(view, QStringLiteral("ProfileView"));
    // The label's rectangle is translated into the window's coordinates, since the picture covers
    // the whole view. Sampling that area shows that the portrait itself was drawn, not just that a
    // label exists.
    const QRect face = testsupport::inWindow(view->pictureLabel(), view);
    EXPECT_EQ(testsupport::commonest(picture, face), QColor(40, 90, 200));

    view->showDetails();
    ProfileDetails* details = view->details();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
    look(details, "ProfileDetails");
    details->close();
    view->hide();
    view->setParent(r.room.get());
}

void lookAtTheCardProperties()
{
    Room r;
    const ProfileItem card = sampleCard();
    const QByteArray blob = card.toDataBlob();
    const DBItem item(itemIdOf(4), 6001, Guid(), dataIdOf(4), 0, card.m_name, 22, blob.size(), 0);
    QPointer<ProfileProperties> dialog = r.room->contentTree()->openNewProfile(Guid(), 0);
    ASSERT_TRUE(dialog);
    dialog->loadItem(item, DBData(dataIdOf(4), 22, blob.constData(), blob.size()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    look(dialog, "ProfileProperties");
    const QImage picture = testsupport::savedPicture(dialog, QStringLiteral("ProfileProperties"));
    EXPECT_EQ(
        testsupport::commonest(picture, testsupport::inWindow(dialog->pictureLabel(), dialog)), QColor(40, 90, 200));
    dialog->onCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test passes a plain function to the runner. The function cannot receive the scale as an
// argument, so those that depend on it ask scaledChildDpi() and derive 1.5 or 1.0 from the answer.
TEST(LinksLook, LinkViewAtBothScales)
{
    testsupport::runAtBothScales(lookAtTheLinkView);
}

TEST(LinksLook, RefusedLinkNoticeAtBothScales)
{
    testsupport::runAtBothScales(lookAtTheRefusedLinkNotice);
}

TEST(LinksLook, LinkPropertiesAtBothScales)
{
    testsupport::runAtBothScales(lookAtTheLinkProperties);
}

TEST(LinksLook, CardAndDetailsAtBothScales)
{
    testsupport::runAtBothScales(lookAtTheCard);
}

TEST(LinksLook, CardPropertiesAtBothScales)
{
    testsupport::runAtBothScales(lookAtTheCardProperties);
}

} // namespace
