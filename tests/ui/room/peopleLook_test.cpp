// The people pane and the people menu at scale 1 and 1.5: pictures to look at, with contact pictures on
// and off, and checks that the header, the for-all row and the list's columns fit the pane.
#include "peopleSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"
#include "ui/foundation/sharedFonts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace peopletest;

namespace {

// Returns an 80 by 80 picture as JPEG bytes, a white disc on a plain ground, which the test hands
// to onUserPicture. A different ground colour for each person lets the faces be told apart in the
// saved pictures.
QByteArray facePicture(const QColor& colour)
{
    QImage face(80, 80, QImage::Format_RGB32);
    face.fill(colour);
    QPainter p(&face);
    p.setBrush(Qt::white);
    p.drawEllipse(20, 15, 40, 40);
    // Finishes the drawing before the image is encoded.
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The buffer was not opened by hand: the image writer opens a closed device for writing
    // itself.
    face.save(&buffer, "JPG");
    return jpeg;
}

// Uses only non-fatal checks, so one misfit still lets the others run and the caller save its
// picture; the trace names the state of the pane that failed.
void expectPaneFits(RoomPeopleWidget* pane, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    RoomPeopleList* list = pane->list();
    int columns = 0;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        if (!list->isColumnHidden(c))
            columns += list->columnWidth(c);
    // One pixel of slack: with a viewport 300 wide, columns adding up to 301 pass and 302 fail.
    EXPECT_LE(columns, list->viewport()->width() + 1);
    for (QWidget* w : { static_cast<QWidget*>(pane->peopleLabel()), static_cast<QWidget*>(pane->toolsButton()),
             static_cast<QWidget*>(pane->micForAllBox()), static_cast<QWidget*>(pane->videoForAllBox()) }) {
        // Brought into the pane's coordinates first, because a widget's own position counts from
        // its direct parent, which need not be the pane.
        const QRect r(w->mapTo(pane, QPoint(0, 0)), w->size());
        EXPECT_TRUE(pane->rect().contains(r)) << w->metaObject()->className();
    }
    // A label can lie inside the pane and still cut its text, so its width is also held against
    // the text's.
    EXPECT_GE(pane->peopleLabel()->width(),
        pane->peopleLabel()->fontMetrics().horizontalAdvance(pane->peopleLabel()->text()));
}

TEST(PeopleLookTest, PaneWithAndWithoutPicturesAndItsMenu)
{
    // Window, model and host are built inside the lambda, so no run inherits state from another. A
    // failed ASSERT leaves only the lambda.
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        RoomTestModel model;
        RecordingRoomHost host;
        PeopleRoom room(SessionKindOrdinary, &host, &model);
        room.setMeetingRole(MeetingRolePresenter);
        room.grant({ RoomPermission::MailParticipant, RoomPermission::PrivateChat, RoomPermission::Camera,
            RoomPermission::Microphone, RoomPermission::SendFiles, RoomPermission::ChangeRole, RoomPermission::Eject,
            RoomPermission::People, RoomPermission::ViewProfile, RoomPermission::OverrideMicAndCamera,
            RoomPermission::YesNoPolls, RoomPermission::AudienceDetails });
        room.applyScreenScaleFactor();
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        // PeopleRoom's factor stays 0 here, so the window falls back on RoomWidget's own screen
        // factor.
        EXPECT_EQ(room.scaleFactor(), s);
        room.setShowFaces(true);
        // Id 7 is the window's own user, as PeopleRoom's constructor sets it.
        room.addPerson(7, QStringLiteral("Ann Example"), MeetingRolePresenter);
        room.addPerson(101, QStringLiteral("Bob Presenter"), MeetingRolePresenter, QStringLiteral("12.0.0.1"),
            { RoomPermission::ReceiveFiles, RoomPermission::AcceptsPrivateChat }, QStringLiteral("bob@example.com"));
        room.addPerson(102, QStringLiteral("Cara Participant"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
            { RoomPermission::HasCamera });
        room.addPerson(103, QStringLiteral("Dominique Longname-Participant"), MeetingRoleParticipant);
        // Only 101 and 7 get a picture, so the list shows rows with and without one.
        room.onUserPicture(101, facePicture(QColor(40, 110, 170)));
        room.onUserPicture(7, facePicture(QColor(170, 90, 40)));
        room.onMicOnOff(102, true);
        room.onHandUp(103);
        room.onUsersChanged(false, QString(), 0);

        room.resize(1100, 720);
        room.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        room.onPeopleButton();
        ASSERT_TRUE(room.peoplePaneOpen());
        room.relayout();
        QCoreApplication::processEvents();
        RoomPeopleWidget* pane = room.peoplePane();
        ASSERT_TRUE(pane->isVisible());
        // Ann counts too: 7, 101, 102 and 103 make four.
        EXPECT_EQ(pane->peopleLabel()->text(), QStringLiteral("People: 4"));
        EXPECT_TRUE(pane->forAllRow()->isVisible());
        // 30 at scale 1 and 45 at 1.5.
        EXPECT_EQ(pane->headerRow()->height(), int(std::lround(30 * s)));
        // The icon size is expected to be the same at both scales, unlike the header's height.
        EXPECT_EQ(pane->list()->iconSize(), QSize(50, 50));
        expectPaneFits(pane, QStringLiteral("pictures"));
        EXPECT_FALSE(testsupport::saveGrab(pane, QStringLiteral("peoplePane-pictures")).isEmpty());

        room.onViewPeopleImages();
        QCoreApplication::processEvents();
        EXPECT_FALSE(room.showFaces());
        EXPECT_EQ(pane->list()->iconSize(), QSize(20, 20));
        expectPaneFits(pane, QStringLiteral("no pictures"));
        EXPECT_FALSE(testsupport::saveGrab(pane, QStringLiteral("peoplePane-plain")).isEmpty());
        // The same call switches the pictures back on, so the menu opens over the pane with
        // pictures.
        room.onViewPeopleImages();

        // The menu on a participant, shown where the row is.
        QMenu menu;
        RoomWidget::PeopleTarget target;
        ASSERT_TRUE(room.buildPeopleMenu(menu, room.rowOf(102), target));
        // popup() returns at once, where exec() would block before the grab.
        menu.popup(pane->mapToGlobal(QPoint(40, 80)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        EXPECT_FALSE(testsupport::saveGrab(&menu, QStringLiteral("peopleMenu")).isEmpty());
        menu.close();
    });
}

} // namespace
