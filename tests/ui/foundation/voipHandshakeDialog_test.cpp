/*
 * Opens the caller's and the called party's handshake dialogs, ends them in each way a user can,
 * and compares the signals they emit with the code that QDialog::finished carries. The ending
 * itself is told by the signals, since the finish code is Accepted throughout. Further tests step
 * the waiting animation by hand, check which keys press an IgnoreSpaceButton, and check that both
 * dialogs centre themselves over their parent.
 */
#include "ui/foundation/voipHandshakeDialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(VoipHandshakeDialog, HangUpEmitsHangupOnceAndFinishesAccepted)
{
    VoipHandshakeDialog dialog(nullptr, "Audio request sent", "Waiting for \"Ann\" to respond.", false);
    QSignalSpy hangup(&dialog, &VoipHandshakeDialog::hangup);
    QSignalSpy voiceMail(&dialog, &VoipHandshakeDialog::leaveVoiceMail);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Nothing here calls show(): the dialog is visible as soon as it is constructed.
    EXPECT_TRUE(dialog.isVisible());
    // The last constructor argument decides whether the leave-message button is offered; here it
    // is false.
    EXPECT_FALSE(dialog.leaveMessageButton()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.hangUpButton()->isDefault());

    QTest::mouseClick(dialog.hangUpButton(), Qt::LeftButton);
    EXPECT_EQ(hangup.count(), 1);
    EXPECT_EQ(voiceMail.count(), 0);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(VoipHandshakeDialog, LeaveMessageEmitsVoiceMailThenHangup)
{
    VoipHandshakeDialog dialog(nullptr, "t", "Waiting", true);
    // One list takes all three signals because their order matters; separate spies would give
    // counts but not the sequence.
    QStringList order;
    QObject::connect(&dialog, &VoipHandshakeDialog::leaveVoiceMail, [&] { order << "leaveVoiceMail"; });
    QObject::connect(&dialog, &VoipHandshakeDialog::hangup, [&] { order << "hangup"; });
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { order << QString("finished %1").arg(r); });
    EXPECT_TRUE(dialog.leaveMessageButton()->isVisibleTo(&dialog));
    // Shown means painted: the button's face is not the dialog's white.
    const QPoint face = dialog.leaveMessageButton()->mapTo(&dialog, QPoint(5, 5));
    EXPECT_NE(dialog.grab().toImage().pixel(face), qRgb(255, 255, 255));

    QTest::mouseClick(dialog.leaveMessageButton(), Qt::LeftButton);
    EXPECT_EQ(order, (QStringList { "leaveVoiceMail", "hangup", QString("finished %1").arg(QDialog::Accepted) }));
}

TEST(VoipHandshakeDialog, FrameCloseAndEscapeHangUp)
{
    for (bool escape : { false, true }) {
        // A finished dialog cannot be ended a second time, so each way of closing gets its own.
        VoipHandshakeDialog dialog(nullptr, "t", "Waiting", false);
        QSignalSpy hangup(&dialog, &VoipHandshakeDialog::hangup);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_EQ(hangup.count(), 1) << "escape " << escape;
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(VoipHandshakeDialog, AnimationMovesWrapsAndStops)
{
    VoipHandshakeDialog dialog(nullptr, "t", "Waiting", false);
    EXPECT_FALSE(dialog.animationTimerActive());
    dialog.setAnimating(true);
    EXPECT_TRUE(dialog.animationTimerActive());
    // Steps are made by direct calls. No event loop runs in this test, so the active timer cannot
    // add steps of its own, and two calls move the dots exactly two steps from 0.
    dialog.onTimer();
    dialog.onTimer();
    EXPECT_DOUBLE_EQ(dialog.dotX(), 2.0 * VoipHandshakeDialog::kDotStepPx);

    const QColor leading(0, 146, 255);
    // dotX() is read again on each call, so the probe follows the dots to wherever they are at
    // that moment.
    auto dotPixel = [&] {
        const QImage shot = dialog.grab().toImage();
        // Centre of the most opaque (third) dot.
        return shot.pixelColor(static_cast<int>(dialog.dotX()) + 50 + 6, 15 + 6);
    };
    EXPECT_EQ(dotPixel().rgb(), leading.rgb());

    dialog.setAnimating(false);
    EXPECT_FALSE(dialog.animationTimerActive());
    // A stopped animation no longer paints the leading dot, although its position is kept.
    EXPECT_NE(dotPixel().rgb(), leading.rgb());

    dialog.setAnimating(true);
    // Starting again resumes at the kept position instead of going back to 0.
    EXPECT_DOUBLE_EQ(dialog.dotX(), 2.0 * VoipHandshakeDialog::kDotStepPx);
    // A negative dotX() marks the wrap to the restart position; the limit of 1000 steps keeps the
    // test from hanging if the wrap never comes.
    for (int i = 0; i < 1000 && dialog.dotX() >= 0; ++i)
        dialog.onTimer();
    EXPECT_DOUBLE_EQ(dialog.dotX(), VoipHandshakeDialog::kDotRestartX);
}

TEST(VoipHandshakeResponseDialog, EveryEndingReportsOnce)
{
    // Each case names one way to end the dialog and how many accept and reject signals must follow
    // from it.
    struct Case {
        const char* name;
        std::function<void(VoipHandshakeResponseDialog&)> act;
        int accepts;
        int rejects;
    };
    const Case cases[] = {
        { "accept button", [](auto& d) { QTest::mouseClick(d.acceptButton(), Qt::LeftButton); }, 1, 0 },
        { "reject button", [](auto& d) { QTest::mouseClick(d.rejectButton(), Qt::LeftButton); }, 0, 1 },
        { "frame close", [](auto& d) { d.close(); }, 0, 1 },
        { "escape", [](auto& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0, 1 },
        { "withdrawn by caller",
            [](auto& d) {
                // With the answered flag set before close(), the dialog finishes without sending
                // either signal. Without it, this would be the same as the frame close case, which
                // counts as a rejection.
                d.m_answered = true;
                d.close();
            },
            0, 0 },
    };
    for (const Case& c : cases) {
        VoipHandshakeResponseDialog dialog(nullptr, 77, "Incoming call", "Audio call from Ann.");
        QSignalSpy accepted(&dialog, &VoipHandshakeResponseDialog::acceptVoipCall);
        QSignalSpy rejected(&dialog, &VoipHandshakeResponseDialog::rejectVoipCall);
        QSignalSpy finished(&dialog, &QDialog::finished);
        c.act(dialog);
        EXPECT_EQ(accepted.count(), c.accepts) << c.name;
        EXPECT_EQ(rejected.count(), c.rejects) << c.name;
        // A spy is a list of argument lists, so both can be joined and checked in one loop. The
        // first argument must be the id 77 given to the constructor; the withdrawn case has no
        // entries to check.
        for (const auto& args : accepted + rejected)
            EXPECT_EQ(args.at(0).toULongLong(), 77u) << c.name;
        ASSERT_EQ(finished.count(), 1) << c.name;
        // Rejecting also finishes with Accepted, so a caller cannot learn the answer from the
        // result code.
        EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted) << c.name;
    }
}

TEST(IgnoreSpaceButton, SpaceNeverPressesReturnOnlyWhenAllowed)
{
    for (bool allowEnter : { false, true }) {
        IgnoreSpaceButton button("Accept call");
        button.m_allowEnter = allowEnter;
        button.setAutoDefault(true);
        button.show();
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::keyClick(&button, Qt::Key_Space);
        // Counted before Return is sent, so a click caused by Space cannot be mistaken for one
        // caused by Return.
        EXPECT_EQ(clicked.count(), 0);
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Enter);
        // Return and the keypad's Enter are separate keys, which makes two clicks when they are
        // allowed.
        EXPECT_EQ(clicked.count(), allowEnter ? 2 : 0) << "allowEnter " << allowEnter;
    }
}

TEST(VoipHandshakeDialogs, PlacedOverTheParent)
{
    QWidget parent;
    parent.setGeometry(100, 120, 800, 600);
    parent.show();
    VoipHandshakeDialog caller(&parent, "t", "Waiting", false);
    VoipHandshakeResponseDialog called(&parent, 1, "t", "Call");
    // Uses pos() and not the 100, 120 given above, because setGeometry() places the area inside
    // the window frame while pos() includes the frame. For a 290 by 140 dialog the offsets are 255
    // and 230.
    const QPoint expected(parent.pos().x() + (800 - 290) / 2, parent.pos().y() + (600 - 140) / 2);
    EXPECT_EQ(caller.pos(), expected);
    EXPECT_EQ(called.pos(), expected);
}

} // namespace
