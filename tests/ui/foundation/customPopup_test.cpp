/*
 * Exercises the help, call, audio, video and network pop-ups as children of a plain widget,
 * working on their member controls directly. User actions are simulated by clicking controls,
 * sending enter and leave events or emitting a control's signal, and the result is read from the
 * pop-up's own signals, its visibility and the stored preferences. Arrow geometry is settled by
 * the first paint, so those checks size the pop-up and then grab it. The close timer is the one
 * part that needs the event loop to run.
 */
#include "ui/foundation/customPopup.h"

#include "base/userPrefs.h"
#include "support/runUntil.h"
#include "ui/foundation/audioGraph.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

using testsupport::runUntil;

namespace {

// Opens its own settings object on every call, so it reads what was stored and not the state of a
// pop-up. The validity check matters because an invalid QVariant converts to false, and a key that
// was never written would otherwise look like a stored false.
bool storedFlag(const char* key)
{
    PVQSettings store;
    store.beginGroup(QStringLiteral("Settings"));
    const QVariant v = store.value(QString::fromLatin1(key));
    store.endGroup();
    EXPECT_TRUE(v.isValid()) << key;
    return v.toBool();
}

TEST(HelpPopups, DontShowAgainStoresAndEmitsTheOpposite)
{
    QWidget room;
    ThemeCustomPopup theme(
        QStringLiteral("Change color theme"), QStringLiteral("Select \"Theme\" from Palvek menu."), &room);
    AudioHelpCustomPopup mic(QStringLiteral("Microphone is ON"), QStringLiteral("Speak now"), &room);
    QList<bool> themeSeen;
    QList<bool> micSeen;
    QObject::connect(&theme, &ThemeCustomPopup::showThemeHelpChanged, [&](bool b) { themeSeen << b; });
    QObject::connect(&mic, &AudioHelpCustomPopup::showMicHelpChanged, [&](bool b) { micSeen << b; });
    room.show();

    // The box says "don't show", the stored flag says "show", so a tick stores false and removing
    // it stores true. The signal carries the stored value, hence the order false, true.
    theme.m_showAgainCheckBox->click(); // ticked
    EXPECT_FALSE(storedFlag("ShowThemeHelp"));
    theme.m_showAgainCheckBox->click(); // unticked
    EXPECT_TRUE(storedFlag("ShowThemeHelp"));
    EXPECT_EQ(themeSeen, (QList<bool> { false, true }));

    mic.m_showAgainCheckBox->click();
    EXPECT_FALSE(storedFlag("ShowMicHelp"));
    EXPECT_EQ(micSeen, QList<bool> { false });
    EXPECT_EQ(mic.m_showAgainCheckBox->text(), QStringLiteral("Don't show this again"));

    // The microphone hint is never held narrower than 250 pixels.
    AudioHelpCustomPopup shortTitle(QStringLiteral("Mic"), QStringLiteral("x"), &room);
    EXPECT_GE(shortTitle.maximumWidth(), AudioHelpCustomPopup::kMinMaxWidth);
    EXPECT_TRUE(theme.m_arrowAtLeft);
    EXPECT_FALSE(mic.m_arrowAtLeft);
}

TEST(CustomPopup, CloseTimerLeavesItOpenOnceThePointerEntered)
{
    QWidget room;
    room.resize(600, 400);
    room.show();
    // The first pass lets the pointer enter before the timer runs out, the second doesn't. The
    // pop-up has to survive the timer in the first and be closed by it in the second.
    for (bool entered : { true, false }) {
        auto* popup = new CallCustomPopup(
            QStringLiteral("Make a call"), QStringLiteral("Call for audio and video"), false, &room);
        int done = 0;
        QObject::connect(popup, &CustomPopup::done, [&done] { ++done; });
        popup->show();
        if (entered) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(popup, &enter);
            EXPECT_TRUE(popup->m_mouseInside);
        }
        // An interval of 0 fires as soon as the event loop runs, so nothing happens until
        // runUntil() below.
        popup->startCloseTimer(0);
        QTimer* timer = popup->findChild<QTimer*>();
        // A fatal check, since the lambda below dereferences the timer.
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(runUntil([timer] { return !timer->isActive(); }));
        // One more turn of the event loop lets whatever the timeout queued take effect before
        // visibility is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(popup->isVisible(), entered) << entered;
        EXPECT_EQ(done, entered ? 0 : 1) << entered;
        if (entered) {
            // Leaving the pop-up closes it at once.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(popup, &leave);
            EXPECT_FALSE(popup->isVisible());
            EXPECT_EQ(done, 1);
        }
        delete popup;
    }
}

TEST(CustomPopup, ArrowPositionKeptOrComputedOnFirstPaint)
{
    QWidget room;
    room.resize(600, 400);
    room.show();
    ThemeCustomPopup left(QStringLiteral("Change color theme"), QStringLiteral("text"), &room);
    CallCustomPopup right(QStringLiteral("Make a call"), QStringLiteral("text"), true, &room);
    CallCustomPopup owned(QStringLiteral("Make a call"), QStringLiteral("text"), true, &room);
    // A position set before the first paint is kept; the other two pop-ups leave it to be
    // computed.
    owned.m_arrowX = 17;
    const double s = uiScaleFactor(room.screen());
    for (CustomPopup* p :
        { static_cast<CustomPopup*>(&left), static_cast<CustomPopup*>(&right), static_cast<CustomPopup*>(&owned) }) {
        // The size has to be set before grab(), because the right-hand arrow is measured from the
        // right edge. At factor 1 the left arrow lands at 30 and the right one at 240 - 30 = 210.
        p->resize(240, 120);
        // grab() paints at once, even a widget that isn't on screen, so the positions can be read
        // straight after the loop.
        p->grab();
    }
    EXPECT_EQ(left.m_arrowX, int(30 * s));
    EXPECT_EQ(right.m_arrowX, int(240 - 30 * s));
    EXPECT_EQ(owned.m_arrowX, 17);
    EXPECT_EQ(right.m_arrowHeight, int(10 * right.scaleFactor()));
    // The bubble is white inside, with the arrow's tip at the top edge.
    const QImage image = right.grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 60), QColor(Qt::white)); // in the margin, clear of the controls
}

TEST(AudioCustomPopup, ScaledSliderSheetAndVolume)
{
    // Lengths in the sheet grow with the factor and keep their fractions: the margin of -4px at
    // 1.0 becomes -5px at 1.25, and the radius of 5px becomes 6.25px instead of being rounded to
    // 6px.
    const QString at125 = AudioCustomPopup::sliderStyleSheet(1.25);
    for (const char* part : { "sub-page:horizontal{background: #425563; border-radius: 2.5px;}",
             "border-radius: 2.5px;height: 5px; background: #999999;}", "border: 2.5px solid #425563;width: 10px;",
             "height: 12.5px;margin: -5px 0;border-radius: 6.25px;}" })
        EXPECT_TRUE(at125.contains(QString::fromLatin1(part))) << part;
    // A percent sign left in the sheet would mean a placeholder that was not filled in.
    EXPECT_FALSE(at125.contains(QLatin1Char('%')));
    EXPECT_TRUE(AudioCustomPopup::sliderStyleSheet(1.0).contains(QStringLiteral("margin: -4px 0;border-radius: 5px;")));

    QWidget room;
    AudioCustomPopup popup(QStringLiteral("Microphone is ON"), QStringLiteral("status"), &room);
    // The slider lies on top of the graph as its child. The cast gives both sides the type
    // QWidget*.
    EXPECT_EQ(popup.m_volumeSlider->parentWidget(), static_cast<QWidget*>(popup.m_audioGraph));
    EXPECT_EQ(popup.m_volumeSlider->maximum(), 255);
    QList<int> seen;
    QObject::connect(&popup, &AudioCustomPopup::valueChanged, [&seen](int v) { seen << v; });
    // Setting the volume from code is reported like a move of the slider, and exactly once.
    popup.setVolume(128);
    EXPECT_EQ(seen, QList<int> { 128 });
    popup.addAudioLevel(9);
    popup.addAudioLevel(-5);
}

TEST(VideoCustomPopup, RadiosReflectAndReportTheChoice)
{
    QWidget room;
    // The two numbers preselect one radio in each group: position 1 is the left one, layout 2 the
    // pinned one.
    VideoCustomPopup popup(QStringLiteral("Video is ON"), QStringLiteral("status"), 1, 2, &room);
    EXPECT_TRUE(popup.m_leftRadio->isChecked());
    EXPECT_TRUE(popup.m_pinnedRadio->isChecked());
    QList<int> positions;
    QList<int> layouts;
    QObject::connect(&popup, &VideoCustomPopup::valueChanged, [&](VideoLayouts v) { positions << int(v); });
    QObject::connect(&popup, &VideoCustomPopup::videoLayoutChanged, [&](VideoPanelLayout v) { layouts << int(v); });
    // Each click also unchecks another radio of its group. Two entries per list show that losing
    // the check reports nothing: popup and center give 2 and 0, gallery and speaker give 0 and 1.
    popup.m_popupRadio->click();
    popup.m_centerRadio->click();
    popup.m_galleryRadio->click();
    popup.m_speakerRadio->click();
    EXPECT_EQ(positions, (QList<int> { 2, 0 }));
    EXPECT_EQ(layouts, (QList<int> { 0, 1 }));
    // Another sender emits nothing.
    popup.onRadioClicked();
    EXPECT_EQ(positions.size(), 2);

    // 3 matches no radio in either group, so all six stay unchecked.
    VideoCustomPopup none(QStringLiteral("Video is OFF"), QString(), 3, 3, &room);
    for (QRadioButton* r : { none.m_centerRadio, none.m_leftRadio, none.m_popupRadio, none.m_galleryRadio,
             none.m_speakerRadio, none.m_pinnedRadio })
        EXPECT_FALSE(r->isChecked());
}

TEST(CallAndHealthPopups, ButtonsReport)
{
    QWidget room;
    room.show();
    CallCustomPopup call(QStringLiteral("Make a call"), QStringLiteral("Call for audio and video"), true, &room);
    call.show();
    int voiceMail = 0;
    int settings = 0;
    QObject::connect(&call, &CallCustomPopup::leaveVoiceMail, [&voiceMail] { ++voiceMail; });
    QObject::connect(&call, &CustomPopup::settings, [&settings] { ++settings; });
    EXPECT_FALSE(call.m_leaveMessageButton->isHidden());
    // Leaving a message also closes the pop-up, while the settings button is tried afterwards on
    // the closed one.
    call.m_leaveMessageButton->click();
    EXPECT_EQ(voiceMail, 1);
    EXPECT_FALSE(call.isVisible());
    // Emitting the control's signal directly tests the forwarding without depending on geometry or
    // mouse events.
    emit call.m_settingsButton->clicked();
    EXPECT_EQ(settings, 1);
    CallCustomPopup noMessage(QStringLiteral("Make a call"), QString(), false, &room);
    // isHidden() tells of the button's own state. isVisible() would prove nothing here, since this
    // pop-up is never shown.
    EXPECT_TRUE(noMessage.m_leaveMessageButton->isHidden());

    NetworkHealthCustomPopup health(QStringLiteral("Network"), &room);
    int help = 0;
    QObject::connect(&health, &NetworkHealthCustomPopup::showhelp, [&help] { ++help; });
    emit health.m_helpLabel->clicked();
    EXPECT_EQ(help, 1);
    EXPECT_TRUE(health.m_textLabel->text().isEmpty());
}

TEST(CustomPopup, LongTitleWraps)
{
    QWidget room;
    room.resize(600, 400);
    room.show();
    CallCustomPopup popup(QStringLiteral("Make a call"), QStringLiteral("x"), false, &room);
    popup.resize(120, 80);
    // Two blocks of 20 wide letters with a space between them can't fit on one line of a pop-up
    // 120 pixels wide, but they can break at the space.
    popup.setText(QString(20, QLatin1Char('W')) + QStringLiteral(" ") + QString(20, QLatin1Char('W')));
    EXPECT_TRUE(popup.m_titleLabel->wordWrap());
    popup.setText(QString(200, QLatin1Char('W')));
    // Set on the label itself, past setText(), with no space to break at. Wrapping and left
    // alignment are checked once the pop-up has been shown.
    popup.m_textLabel->setText(QString(100, QLatin1Char('w')));
    popup.show();
    EXPECT_TRUE(popup.m_textLabel->wordWrap());
    EXPECT_EQ(popup.m_textLabel->alignment(), Qt::AlignLeft);
}

} // namespace
