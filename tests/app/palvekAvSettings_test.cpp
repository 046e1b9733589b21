// The Audio/Video settings from the main window over loopback, on a real sound server with two null sinks
// and the fake cameras: the first log-in's audio question opens the page alone with the machine's devices;
// a test shows the camera's frames in the page and not in the rooms and the levels in the graphs; device
// choices and a vanished device stop it; OK closes the window and the settings help follows.
#include "base/userPrefs.h"
#include "media/devices/vQtAudioPrivate.h"
#include "media/telvarAudio.h"
#include "media/testCamera/patternCamera.h"
#include "media/webrtcAudioPrivate.h"
#include "palvekFixture.h"
#include "support/fakeCameraBackend.h"
#include "support/logCapture.h"
#include "support/pulseServer.h"
#include "support/threadCalls.h"
#include "ui/foundation/audioGraph.h"
#include "ui/presence/presenceWidget.h"
#include "ui/presence/settingsHelpDialog.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPageAudioVideo.h"
#include "ui/settings/settingsPageCustomization.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

using namespace palvektest;

namespace {

constexpr const char* kSecondSink = "palvek_av_second";

QStringList entries(QComboBox* combo)
{
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

void chooseByKeyboard(QComboBox* combo, const QString& text)
{
    combo->setFocus();
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > target)
        QTest::keyClick(combo, Qt::Key_Up);
}

class PalvekAvSettings : public PalvekLoopback {
protected:
    void SetUp() override
    {
        // The sound server comes before the first audio call of the process.
        PulseServer& pulse = PulseServer::instance();
        ASSERT_TRUE(pulse.isRunning()) << pulse.error().toStdString();
        // The audio back ends the program installs at its start.
        TelvarAudio::setBackendFactories(webrtcAudioBackendFactory(), qtAudioBackendFactory());
        PalvekLoopback::SetUp();
    }
    void TearDown() override
    {
        PalvekLoopback::TearDown();
        TelvarAudio::setBackendFactories(nullptr, nullptr);
        if (secondModule >= 0)
            PulseServer::instance().unloadModule(secondModule);
    }
    int loadSecondSink() { return loadSink(kSecondSink, "SecondOut"); }
    static int loadSink(const char* name, const char* description)
    {
        PulseServer& pulse = PulseServer::instance();
        if (pulse.pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                QStringLiteral("sink_name=") + QLatin1String(name),
                QStringLiteral("sink_properties=device.description=") + QLatin1String(description) })
            != 0)
            return -1;
        return pulse.moduleOfSink(QLatin1String(name));
    }
    void signOn()
    {
        build();
        signOnThroughThePage();
        ASSERT_TRUE(runUntil([&] { return window->presenceWidget() && window->presenceWidget()->isVisible(); }));
    }
    // The first log-in's question answered Yes: the window with the Audio/Video page alone.
    SettingsPageAudioVideo* openFromTheFirstLogInQuestion()
    {
        window->presenceWidget()->onShowSettings();
        VSettingsDialog* dialog = window->settingsWindow();
        if (!dialog || !runUntil([&] { return dialog->isVisible(); }))
            return nullptr;
        return dialog->audioVideoSettingsPage();
    }
    bool listsShow(SettingsPageAudioVideo* page, const QString& speaker, const QString& microphone)
    {
        return runUntil([&] {
            return entries(page->form().comboBox_speaker).contains(speaker)
                && entries(page->form().comboBox_mic).contains(microphone);
        });
    }

    FakeCameraWorld cameras;
    int secondModule = -1;
};

TEST_F(PalvekAvSettings, TheFirstLogInQuestionOpensThePageAloneAndItsTestShowsTheDevices)
{
    secondModule = loadSecondSink();
    ASSERT_GE(secondModule, 0);
    signOn();
    QPointer<VSettingsDialog> dialog;
    SettingsPageAudioVideo* page = openFromTheFirstLogInQuestion();
    ASSERT_NE(page, nullptr);
    dialog = window->settingsWindow();
    EXPECT_EQ(dialog->settingsList()->count(), 1);
    EXPECT_GE(page->width(), 400);

    // Both sinks as speakers, their monitors as microphones, the session's choice current.
    ASSERT_TRUE(listsShow(page, QStringLiteral("SecondOut"), QStringLiteral("Monitor of SecondOut")))
        << entries(page->form().comboBox_speaker).join(QLatin1Char('|')).toStdString() << " / "
        << entries(page->form().comboBox_mic).join(QLatin1Char('|')).toStdString();
    EXPECT_GE(page->form().comboBox_speaker->count(), 2);
    EXPECT_EQ(page->form().comboBox_speaker->currentText(), window->selectedSpeaker());
    EXPECT_EQ(page->form().comboBox_mic->currentText(), window->selectedMicrophone());
    ASSERT_TRUE(
        runUntil([&] { return entries(page->form().comboBox_cam1).contains(QStringLiteral("Fake HD Camera")); }));

    // The test: the session runs it for the window, the camera's frames reach the first tile, the
    // microphone's levels the graph.
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());
    EXPECT_TRUE(window->isAVSettingsTestActive());
    ASSERT_TRUE(runUntil([&] { return page->videoTile1()->surface()->hasPicture(); }));
    ASSERT_TRUE(runUntil([&] { return page->micGraph()->count() > 0; }));

    // Choosing the other speaker stops the test and reaches the session.
    QString other = QStringLiteral("SecondOut");
    if (page->form().comboBox_speaker->currentText() == other)
        for (const QString& name : entries(page->form().comboBox_speaker))
            if (name != other) {
                other = name;
                break;
            }
    chooseByKeyboard(page->form().comboBox_speaker, other);
    EXPECT_FALSE(page->isAvTestRunning());
    EXPECT_FALSE(window->isAVSettingsTestActive());
    EXPECT_EQ(window->selectedSpeaker(), other);
    EXPECT_FALSE(page->videoTile1()->surface()->hasPicture());
    EXPECT_EQ(page->micGraph()->count(), 0);

    // The shown speaker vanishes during a test: the test stops and the panel goes.
    chooseByKeyboard(page->form().comboBox_speaker, QStringLiteral("SecondOut"));
    ASSERT_EQ(window->selectedSpeaker(), QStringLiteral("SecondOut"));
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());
    ASSERT_TRUE(PulseServer::instance().unloadModule(secondModule));
    secondModule = -1;
    window->refreshDeviceLists();
    ASSERT_TRUE(runUntil([&] { return !page->isAvTestRunning(); }));
    EXPECT_FALSE(page->form().widget_avTestContainer->isVisible());
    EXPECT_FALSE(entries(page->form().comboBox_speaker).contains(QStringLiteral("SecondOut")));

    // OK shows once a test was stopped with the test button; it closes and deletes the window, and the
    // settings help follows.
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->form().pushButton_ok->isVisible());
    QTest::mouseClick(page->form().pushButton_ok, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog.isNull(); }));
    EXPECT_EQ(window->settingsWindow(), nullptr);
    EXPECT_TRUE(runUntil([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<SettingsHelpDialog*>(w) && w->isVisible())
                return true;
        return false;
    }));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<SettingsHelpDialog*>(w))
            w->close();
}

// Sinks that come and go during a test, on the real server: one more that leaves the shown devices at
// their places keeps the test running and can be chosen; one that goes from before the shown microphone
// moves it up the list, which stops the test although the microphone stays chosen.
TEST_F(PalvekAvSettings, ASinkThatComesKeepsTheTestAndOneThatGoesBeforeTheShownMicrophoneStopsIt)
{
    secondModule = loadSecondSink();
    ASSERT_GE(secondModule, 0);
    signOn();
    SettingsPageAudioVideo* page = openFromTheFirstLogInQuestion();
    ASSERT_NE(page, nullptr);
    QComboBox* microphones = page->form().comboBox_mic;
    QComboBox* speakers = page->form().comboBox_speaker;
    ASSERT_TRUE(listsShow(page, QStringLiteral("SecondOut"), QStringLiteral("Monitor of SecondOut")));
    chooseByKeyboard(speakers, QStringLiteral("Null Output"));
    chooseByKeyboard(microphones, QStringLiteral("Monitor of SecondOut"));
    ASSERT_EQ(window->selectedSpeaker(), QStringLiteral("Null Output"));
    ASSERT_EQ(window->selectedMicrophone(), QStringLiteral("Monitor of SecondOut"));
    ASSERT_EQ(entries(speakers).indexOf(QStringLiteral("Null Output")), 0) << entries(speakers).join('|').toStdString();
    ASSERT_EQ(entries(microphones).indexOf(QStringLiteral("Monitor of SecondOut")), 1)
        << entries(microphones).join('|').toStdString();
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());

    // A third sink comes: both lists gain it at their ends, the shown devices keep their places and the
    // test goes on with its panel.
    const int third = loadSink("palvek_av_third", "ThirdOut");
    ASSERT_GE(third, 0);
    window->refreshDeviceLists();
    ASSERT_TRUE(listsShow(page, QStringLiteral("ThirdOut"), QStringLiteral("Monitor of ThirdOut")))
        << entries(speakers).join('|').toStdString() << " / " << entries(microphones).join('|').toStdString();
    EXPECT_TRUE(page->isAvTestRunning());
    EXPECT_TRUE(page->form().widget_avTestContainer->isVisible());
    EXPECT_EQ(speakers->currentText(), QStringLiteral("Null Output"));
    EXPECT_EQ(microphones->currentText(), QStringLiteral("Monitor of SecondOut"));

    // The new sink's monitor chosen as the microphone: the test stops and the choice is the session's.
    chooseByKeyboard(microphones, QStringLiteral("Monitor of ThirdOut"));
    EXPECT_FALSE(page->isAvTestRunning());
    EXPECT_EQ(window->selectedMicrophone(), QStringLiteral("Monitor of ThirdOut"));
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());
    ASSERT_TRUE(runUntil([&] { return page->micGraph()->count() > 0; }));

    // The second sink goes: the shown microphone moves up from index 2 to 1, which stops the test and hides
    // its panel; the speaker at index 0 kept its place, and the microphone is still the chosen one.
    const int microphoneAt = entries(microphones).indexOf(QStringLiteral("Monitor of ThirdOut"));
    ASSERT_EQ(microphoneAt, 2) << entries(microphones).join('|').toStdString();
    ASSERT_TRUE(PulseServer::instance().unloadModule(secondModule));
    secondModule = third;
    window->refreshDeviceLists();
    ASSERT_TRUE(runUntil([&] { return !page->isAvTestRunning(); }));
    EXPECT_FALSE(page->form().widget_avTestContainer->isVisible());
    EXPECT_FALSE(entries(microphones).contains(QStringLiteral("Monitor of SecondOut")));
    EXPECT_EQ(entries(microphones).indexOf(QStringLiteral("Monitor of ThirdOut")), 1);
    EXPECT_EQ(microphones->currentText(), QStringLiteral("Monitor of ThirdOut"));
    EXPECT_EQ(speakers->currentText(), QStringLiteral("Null Output"));
    EXPECT_EQ(window->selectedMicrophone(), QStringLiteral("Monitor of ThirdOut"));
    EXPECT_FALSE(window->isAVSettingsTestActive());

    // Closed with OK after a test: the chosen microphone is the saved one.
    QPointer<VSettingsDialog> dialog = window->settingsWindow();
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->form().pushButton_ok->isVisible());
    QTest::mouseClick(page->form().pushButton_ok, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog.isNull(); }));
    PVQSettings settings;
    EXPECT_EQ(
        settings.value(QStringLiteral("Settings/recordDevice")).toString(), QStringLiteral("Monitor of ThirdOut"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<SettingsHelpDialog*>(w))
            w->close();
}

TEST_F(PalvekAvSettings, InvertingTheCameraShowsTheNextFrameUpsideDown)
{
    signOn();
    SettingsPageAudioVideo* page = openFromTheFirstLogInQuestion();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] {
        return entries(page->form().comboBox_cam1).contains(QStringLiteral("Fake USB Camera"))
            && entries(page->form().comboBox_cam1).contains(QStringLiteral("Fake HD Camera"));
    }));
    // The machine's one sink and its monitor, not what an earlier sign-on saved.
    ASSERT_TRUE(runUntil([&] {
        return entries(page->form().comboBox_mic) == QStringList { QStringLiteral("Monitor of Null Output") }
        && entries(page->form().comboBox_speaker) == QStringList { QStringLiteral("Null Output") };
    })) << entries(page->form().comboBox_mic).join(QLatin1Char('|')).toStdString();
    // The user picks the camera (the one saved with the account is not on this machine).
    chooseByKeyboard(page->form().comboBox_cam1, QStringLiteral("Fake USB Camera"));
    chooseByKeyboard(page->form().comboBox_cam1, QStringLiteral("Fake HD Camera"));
    ASSERT_EQ(window->selectedCameraOne(), QStringLiteral("Fake HD Camera"));
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());
    // The pattern darkens towards the top: green grows with the row.
    const auto topIsBrighter = [&] {
        const QImage shown = page->videoTile1()->surface()->pixmap().toImage();
        if (shown.isNull())
            return -1;
        const int top = qGreen(shown.pixel(2, 2));
        const int bottom = qGreen(shown.pixel(2, shown.height() - 3));
        return top > bottom + 100 ? 1 : bottom > top + 100 ? 0 : -1;
    };
    const auto describe = [&] {
        const QImage shown = page->videoTile1()->surface()->pixmap().toImage();
        return shown.isNull() ? std::string("no picture")
                              : std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + " top "
                + std::to_string(qGreen(shown.pixel(2, 2))) + " bottom "
                + std::to_string(qGreen(shown.pixel(2, shown.height() - 3)));
    };
    ASSERT_TRUE(runUntil([&] { return topIsBrighter() == 0; })) << describe();
    QCheckBox* box = page->form().checkBox_flipCamera;
    page->form().scrollArea->ensureWidgetVisible(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    EXPECT_TRUE(gFlipCameraVertically.load());
    EXPECT_TRUE(PVQSettings().value(QStringLiteral("Settings/Flip_Camera_Vertically")).toBool());
    ASSERT_TRUE(runUntil([&] { return topIsBrighter() == 1; })) << describe();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    ASSERT_TRUE(runUntil([&] { return topIsBrighter() == 0; }));
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    EXPECT_FALSE(window->isAVSettingsTestActive());
    gFlipCameraVertically = false;
}

TEST_F(PalvekAvSettings, ANewServerDefaultRemarksTheLibraryAndResetsAudioOnlyWhenItsLibraryChanged)
{
    signOn();
    SettingsPageAudioVideo* page = openFromTheFirstLogInQuestion();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return window->audioThread() != nullptr; }));
    PVQSettings().remove(QStringLiteral("Settings/audioLibIndex"));
    PVQSettings().remove(QStringLiteral("Settings/useQtAudio"));
    window->onClientConfigSettings({ { QStringLiteral("DefaultAudioLibrary"), QStringLiteral("WebRTC") } });
    testsupport::LogCapture log;
    // The default decides the library where the user chose none: from WebRTC to Qt restarts the audio.
    window->onClientConfigSettings({ { QStringLiteral("DefaultAudioLibrary"), QStringLiteral("QT") } });
    EXPECT_EQ(page->form().radioButton_QtAudio->text(), QStringLiteral("Qt (recommended)"));
    EXPECT_EQ(page->form().radioButton_WebRtcAudio->text(), QStringLiteral("WebRTC"));
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("AUDIO: RESET")) == 1; }));
    // The same library again, or a user's own choice that the default does not override: no restart.
    window->onClientConfigSettings({ { QStringLiteral("DefaultAudioLibrary"), QStringLiteral("qt") } });
    PVQSettings().setValue(QStringLiteral("Settings/audioLibIndex"), 2);
    window->onClientConfigSettings({ { QStringLiteral("DefaultAudioLibrary"), QStringLiteral("Windows") } });
    EXPECT_EQ(page->form().radioButton_WinAudio->text(), QStringLiteral("Windows (recommended)"));
    EXPECT_EQ(page->form().radioButton_QtAudio->text(), QStringLiteral("Qt"));
    // A reset asked for would have been handled before this call behind it in the audio thread.
    testsupport::deliverPosted();
    ASSERT_TRUE(testsupport::runInThread(window->audioThread(), [] {}));
    EXPECT_EQ(log.count(QStringLiteral("AUDIO: RESET")), 1);
}

TEST_F(PalvekAvSettings, AThemeClickIsStoredAndAppliedAtOnce)
{
    signOn();
    QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    VSettingsDialog* dialog = window->settingsWindow();
    dialog->showCustomizationPage();
    SettingsPageCustomization* page = dialog->customizationPage();
    ASSERT_NE(page, nullptr);
    // White is theme 3, the button at row 0, column 0.
    QLayoutItem* item = page->form().gridLayout_themes->itemAtPosition(0, 0);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item->widget(), Qt::LeftButton);
    PVQSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("Settings/themeIndex")).toInt(), 3);
    EXPECT_TRUE(settings.value(QStringLiteral("Settings/applyThemeToRoomsOnly")).toBool());
}

} // namespace
