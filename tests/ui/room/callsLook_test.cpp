// The call button, the caller's wait dialog and the incoming-call dialog over a private call room's
// window at scale 1 and 1.5: pictures to look at, and checks that the texts and buttons fit.
#include "callsSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace calltest;

namespace {

// The window's grab with the dialog painted where it stands over it.
QString saveOver(QWidget* window, QWidget* dialog, const QString& name)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    // Both corners are in screen coordinates, so their difference is the dialog's place within the
    // picture: a window at (100, 100) with a dialog at (400, 300) puts the dialog at (300, 200).
    const QPoint at = dialog->frameGeometry().topLeft() - window->frameGeometry().topLeft();
    painter.drawPixmap(at, dialog->grab());
    // The painter has to let go of the picture before it is saved.
    painter.end();
    // 96 dots per inch count as scale 1, so 144 give 1.5 and a file name ending in "@1.5x.png".
    // The runs at the two scales thus do not overwrite each other's pictures.
    const double factor = window->screen() ? window->screen()->logicalDotsPerInch() / 96.0 : 1.0;
    const QString path
        = QDir(testsupport::artifactDir()).filePath(name + QStringLiteral("@%1x.png").arg(QString::number(factor)));
    QDir().mkpath(testsupport::artifactDir());
    // An empty path reports a failed save, which the callers check for.
    return picture.save(path) ? path : QString();
}

// Checks that every visible label with text and every visible button lies inside the dialog and
// has room for its text. Failures name the text concerned.
void expectFits(QDialog* dialog, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    for (QLabel* l : dialog->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        const QRect r(l->mapTo(dialog, QPoint(0, 0)), l->size());
        EXPECT_TRUE(dialog->rect().contains(r)) << l->text().toStdString();
        // Measures the text wrapped at the label's present width. The height of 10000 is only a
        // generous bound, so the result is the height the text really needs.
        const QRect needed = l->fontMetrics().boundingRect(
            QRect(0, 0, l->width(), 10000), Qt::AlignCenter | Qt::TextWordWrap, l->text());
        // One pixel of slack: a label 40 high passes with text that needs 41.
        EXPECT_LE(needed.height(), l->height() + 1) << l->text().toStdString();
    }
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (!b->isVisible())
            continue;
        const QRect r(b->mapTo(dialog, QPoint(0, 0)), b->size());
        EXPECT_TRUE(dialog->rect().contains(r)) << b->text().toStdString();
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
    }
}

TEST(CallsLookTest, CallButtonWaitDialogAndIncomingDialogOverTheRoomWindow)
{
    // Host, model and room are created inside the lambda, so each run starts afresh. An ASSERT
    // that fails in here leaves only the lambda.
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        RecordingRoomHost host;
        CallModel model;
        model.setContacts({ { kPartnerId, QStringLiteral("Bea Long-Surname") } });
        CallRoom room(SessionKindPrivateCall, &host, &model);
        room.grant({ RoomPermission::Invite, RoomPermission::Camera, RoomPermission::Speaker,
            RoomPermission::Microphone, RoomPermission::AudioCallsAndVideoMail, RoomPermission::AudioCalls });
        room.addPerson(kOwnId, QStringLiteral("Ann"));
        // Sized for the scale, so the dialogs, placed by their own rule, stand over the window.
        const double f = room.screen() ? room.screen()->logicalDotsPerInch() / 96.0 : 1.0;
        // At factor 1.5 this makes the window 1500 by 960.
        room.resize(int(1000 * f), int(640 * f));
        room.show();
        room.applyScreenScaleFactor();
        room.applyPermissions();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        room.relayout();
        QCoreApplication::processEvents();
        ASSERT_TRUE(room.callButton()->isVisible());
        const QRect button(room.callButton()->mapTo(&room, QPoint(0, 0)), room.callButton()->size());
        EXPECT_TRUE(room.rect().contains(button));
        ASSERT_FALSE(testsupport::saveGrab(&room, QStringLiteral("Calls.callButton")).isEmpty());

        // Only Ann is in the room at this point, so the click opens the dialog that waits for the
        // partner.
        QTest::mouseClick(room.callButton(), Qt::LeftButton);
        VoipHandshakeDialog* wait = room.roomCalls().handshakeDialog();
        ASSERT_NE(wait, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wait));
        QCoreApplication::processEvents();
        // A few animation steps, so the dots show.
        for (int i = 0; i < 8; ++i)
            wait->onTimer();
        expectFits(wait, QStringLiteral("wait dialog"));
        EXPECT_FALSE(saveOver(&room, wait, QStringLiteral("Calls.waitDialog")).isEmpty());
        QTest::mouseClick(wait->hangUpButton(), Qt::LeftButton);

        // The partner is added after the hang-up: while a wait dialog is open, the arrival of the
        // called user makes the window send its call request.
        room.addPerson(kPartnerId, QStringLiteral("Bea Long-Surname"));
        room.request(kPartnerId);
        ASSERT_EQ(room.roomCalls().incomingDialogs().size(), 1);
        VoipHandshakeResponseDialog* incoming = room.roomCalls().incomingDialogs().first();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(incoming));
        QCoreApplication::processEvents();
        expectFits(incoming, QStringLiteral("incoming dialog"));
        EXPECT_FALSE(saveOver(&room, incoming, QStringLiteral("Calls.incomingDialog")).isEmpty());
        // Takes the request back as the caller would, with a received cancel message, before the
        // room goes out of scope.
        room.withdraw(kPartnerId);
    });
}

} // namespace
