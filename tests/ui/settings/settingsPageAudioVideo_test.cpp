// The Audio/Video page against a manager model whose device lists the test sets: the lists and what a
// choice passes to the manager, the test's start and stop, volumes, noise suppression, the audio library,
// camera inversion, the help dialog, and the window with this page alone.
#include "media/videoBuffer.h"
#include "settingsFixture.h"
#include "ui/foundation/audioGraph.h"
#include "ui/settings/settingsPageAudioVideo.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Stands in for the manager the page talks to. The setters only assign inherited members and send
// no notice, so after changing a list or volume a test also calls the page's handler, such as
// onAudioDevices() or onMicVolume(), or the page goes on showing the old state.
class AvModel : public SettingsModel {
public:
    // The selected names need not be in the lists. One test passes empty lists and keeps "Mic A"
    // selected, as when a device in use is unplugged.
    void setAudio(const QStringList& mics, const QStringList& speakers, const QString& mic, const QString& speaker)
    {
        m_microphoneList = mics;
        m_speakerList = speakers;
        m_recordDeviceInUse = mic;
        m_playDeviceInUse = speaker;
    }
    // twoVideos is independent of how many cameras are listed, so a test can pair a wish for two
    // videos with a single camera.
    void setCameras(const QStringList& cameras, const QString& one, const QString& two, bool twoVideos)
    {
        m_cameraList = cameras;
        m_videoDeviceInUse = one;
        m_videoDevice2InUse = two;
        m_twoVideos = twoVideos;
    }
    void setVolumes(int mic, int speaker)
    {
        m_micVolume = mic;
        m_spkrVolume = speaker;
    }
    QString savedMicrophone() const { return m_recordDevice; }
    QString savedSpeaker() const { return m_playDevice; }
};

// Reads the key back through a settings object of its own. A key that is absent gives an invalid
// QVariant, which lets a test tell a removed key from a false one.
QVariant stored(const QString& key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(key);
}

// To affect how a page opens, call this before the page is built, since the constructor already
// reads stored values such as VAD_level and audioLibIndex.
void store(const QString& key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, value);
}

// Keeps the list's order, so a comparison with the result also checks the position of each device.
QStringList entries(QComboBox* combo)
{
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

// Moves the list's choice to the entry with that text by keyboard, as a user does (the activated signal).
void chooseByKeyboard(QComboBox* combo, const QString& text)
{
    combo->setFocus();
    // The index is looked up once, so the list must keep its order while the keys step through it.
    // A missing text gives -1, and the failed assertion then leaves this helper only, not the test
    // that called it.
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    // Every key press is a choice of its own: going from the first entry to the third would also
    // choose the second on the way. The tests here pick a neighbouring entry, so the page sees one
    // choice.
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > target)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Clicks the indicator of a radio or check box of the page's scrolled column, scrolled into view first as a
// user would (the button takes clicks on its indicator and text only).
void clickInView(SettingsPageAudioVideo& page, QWidget* control)
{
    // A control scrolled out of the column has to be brought into the viewport first, and the
    // pending events handled, so that the click position is worked out from the final layout.
    page.form().scrollArea->ensureWidgetVisible(control);
    QCoreApplication::processEvents();
    // Without a position the click would land in the middle of the widget, which can lie beyond
    // the text of a wide button. Eight pixels from the left at half height hits the indicator.
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(8, control->height() / 2));
}

// Each test starts with an empty settings store, two microphones, two speakers and three cameras
// with the second video off. Tests that need other devices call the model's setters again before
// makePage(), or later together with the page's handlers.
class AudioVideoPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettingsStore();
        // "Mic B" is the second entry on purpose: a page that just showed the first microphone
        // instead of the selected one would fail.
        model.setAudio({ QStringLiteral("Mic A"), QStringLiteral("Mic B") },
            { QStringLiteral("Speaker A"), QStringLiteral("Speaker B") }, QStringLiteral("Mic B"),
            QStringLiteral("Speaker A"));
        model.setCameras({ QStringLiteral("Cam A"), QStringLiteral("Cam B"), QStringLiteral("Cam C") },
            QStringLiteral("Cam A"), QString(), false);
    }
    // The flag is a global that outlives the fixture, so a test that leaves it on would change
    // what the next page shows.
    void TearDown() override { gFlipCameraVertically = false; }
    std::unique_ptr<SettingsPageAudioVideo> makePage(bool avOnly = false)
    {
        // Loads the data before showing, then waits until the window is exposed, because
        // isVisible() and the simulated clicks depend on a shown window. The wait is checked with
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        auto page = std::make_unique<SettingsPageAudioVideo>(&host, nullptr, avOnly);
        page->loadData();
        page->resize(560, 420);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }
    // Starts the test with the page's own button.
    void startTest(SettingsPageAudioVideo& page)
    {
        // The same button starts and stops, so call this only while no test is running; otherwise
        // the click would stop it and the assertion would fail.
        QTest::mouseClick(page.form().pushButton_testAv, Qt::LeftButton);
        ASSERT_TRUE(page.isAvTestRunning());
    }

    // The model has to be declared before the host, because members are built in declaration order
    // and the host is constructed from the model.
    AvModel model;
    TestSettingsHost host { model };
};

TEST(AudioVideoPageLists, FillDeviceListShowsTheSelectedNameOrTheFirstOrThePlaceholder)
{
    // The preferred name wins only if it is in the list: "C" or an empty name falls back to "A".
    // With no names at all, the placeholder becomes the one entry, even though "B" is preferred.
    const struct {
        QStringList names;
        QString preferred;
        QStringList shown;
        QString current;
    } cases[] = {
        { { "A", "B" }, "B", { "A", "B" }, "B" },
        { { "A", "B" }, "C", { "A", "B" }, "A" },
        { { "A", "B" }, "", { "A", "B" }, "A" },
        { {}, "B", { "No microphones found" }, "No microphones found" },
    };
    QComboBox combo;
    // The old entry must go on the first fill. The same combo box serves all the cases, so each
    // fill must also replace what the one before it left.
    combo.addItem(QStringLiteral("stale"));
    for (const auto& c : cases) {
        SettingsPageAudioVideo::fillDeviceList(&combo, c.names, c.preferred, QStringLiteral("No microphones found"));
        EXPECT_EQ(entries(&combo), c.shown) << c.preferred.toStdString();
        EXPECT_EQ(combo.currentText(), c.current) << c.preferred.toStdString();
    }
}

TEST(AudioVideoPageLists, TheShownEntryChangedWhenMissingOrMoved)
{
    QComboBox combo;
    combo.addItems({ QStringLiteral("A"), QStringLiteral("B") });
    combo.setCurrentIndex(0);
    // Both the name and the position of the shown entry count. "A" stays at 0 when "C" is
    // appended, so nothing changed; in { "C", "A" } it moves from 0 to 1, and in { "B" } or an
    // empty list it is missing, so these count as changes.
    EXPECT_FALSE(SettingsPageAudioVideo::isCurrentChanged(&combo, { "A", "B" }));
    EXPECT_FALSE(SettingsPageAudioVideo::isCurrentChanged(&combo, { "A", "B", "C" }));
    EXPECT_TRUE(SettingsPageAudioVideo::isCurrentChanged(&combo, { "C", "A" }));
    EXPECT_TRUE(SettingsPageAudioVideo::isCurrentChanged(&combo, { "B" }));
    EXPECT_TRUE(SettingsPageAudioVideo::isCurrentChanged(&combo, {}));
}

TEST_F(AudioVideoPageTest, ListsShowTheManagersDevicesAndItsSelection)
{
    auto page = makePage();
    auto& f = page->form();
    EXPECT_EQ(entries(f.comboBox_mic), QStringList({ "Mic A", "Mic B" }));
    EXPECT_EQ(f.comboBox_mic->currentText(), QStringLiteral("Mic B"));
    EXPECT_EQ(f.comboBox_speaker->currentText(), QStringLiteral("Speaker A"));
    EXPECT_EQ(entries(f.comboBox_cam1), QStringList({ "Cam A", "Cam B", "Cam C" }));
    // The second list leaves out the primary camera, "Cam A", so that one camera cannot be picked
    // for both videos.
    EXPECT_EQ(entries(f.comboBox_cam2), QStringList({ "Cam B", "Cam C" }));
    EXPECT_TRUE(f.checkBox_useCam2->isVisible());
    EXPECT_FALSE(f.comboBox_cam2->isVisible()); // two cameras are off
    EXPECT_EQ(f.label_cam1->text(), QStringLiteral("Camera"));
    // Loading raised the stored A/V state.
    EXPECT_EQ(stored(QStringLiteral("avState")).toInt(), 2);
}

TEST_F(AudioVideoPageTest, ChoosingTheSelectedMicrophoneOrAPlaceholderDoesNothing)
{
    auto page = makePage();
    startTest(*page);
    // "Mic B" is the selected one: going down from it and back up re-chooses it.
    page->form().comboBox_mic->setFocus();
    // One step up from "Mic B" is a real change of device, which both stops the test and sets the
    // manager's microphone.
    QTest::keyClick(page->form().comboBox_mic, Qt::Key_Up);
    ASSERT_FALSE(page->isAvTestRunning()); // Mic A chosen: the test stops
    EXPECT_EQ(model.selectedMicrophone(), QStringLiteral("Mic A"));
    startTest(*page);
    // Emitting the signal directly hands the page a choice without moving the list. The name is
    // already the manager's microphone, so the running test must survive it.
    emit page->form().comboBox_mic->textActivated(QStringLiteral("Mic A"));
    EXPECT_TRUE(page->isAvTestRunning());

    // No microphones and no speakers: only the placeholders, and choosing them names no device.
    model.setAudio({}, {}, QStringLiteral("Mic A"), QStringLiteral("Speaker A"));
    // The model sends no notice of its own; this call makes the page refill its lists and compare
    // them with the entries it was showing.
    page->onAudioDevices();
    EXPECT_FALSE(page->isAvTestRunning()); // the shown devices are gone
    EXPECT_EQ(entries(page->form().comboBox_mic), QStringList({ "No microphones found" }));
    EXPECT_EQ(entries(page->form().comboBox_speaker), QStringList({ "No speakers found" }));
    startTest(*page);
    emit page->form().comboBox_mic->textActivated(QStringLiteral("No microphones found"));
    emit page->form().comboBox_speaker->textActivated(QStringLiteral("No speakers found"));
    // A running test shows that the placeholder was not taken for a new device, and the manager
    // keeps the names it had although neither is listed any more.
    EXPECT_TRUE(page->isAvTestRunning());
    EXPECT_EQ(model.selectedMicrophone(), QStringLiteral("Mic A"));
    EXPECT_EQ(model.selectedSpeaker(), QStringLiteral("Speaker A"));
    // Hiding the page comes before reading the store, because the choice is checked there only
    // once the page has been left.
    page->hide();
    EXPECT_EQ(stored(QStringLiteral("recordDevice")).toString(), QStringLiteral("Mic A"));
    EXPECT_NE(stored(QStringLiteral("playDevice")).toString(), QStringLiteral("No speakers found"));
}

TEST_F(AudioVideoPageTest, ChoosingASpeakerStopsTheTestAndReachesTheManager)
{
    auto page = makePage();
    startTest(*page);
    chooseByKeyboard(page->form().comboBox_speaker, QStringLiteral("Speaker B"));
    EXPECT_FALSE(page->isAvTestRunning());
    EXPECT_FALSE(page->form().widget_avTestContainer->isVisible());
    // The manager has the new speaker while the page is still open; the stored playDevice is read
    // only after the page is hidden.
    EXPECT_EQ(model.selectedSpeaker(), QStringLiteral("Speaker B"));
    page->hide();
    EXPECT_EQ(stored(QStringLiteral("playDevice")).toString(), QStringLiteral("Speaker B"));
}

TEST_F(AudioVideoPageTest, ANewListStopsTheTestOnlyWhenTheShownDeviceMoved)
{
    // "Mic A" starts at position 0, and the single speaker stays the same throughout, so only the
    // microphone list can cause the stop below.
    model.setAudio({ QStringLiteral("Mic A"), QStringLiteral("Mic B") }, { QStringLiteral("Speaker A") },
        QStringLiteral("Mic A"), QStringLiteral("Speaker A"));
    auto page = makePage();
    startTest(*page);
    page->onAudioDevices(); // the same list in the same order
    EXPECT_TRUE(page->isAvTestRunning());
    // "Mic A" is still present but moves from position 0 to 1. That is enough to stop the test,
    // and the refilled list then finds the device again by name.
    model.setAudio({ QStringLiteral("Mic C"), QStringLiteral("Mic A") }, { QStringLiteral("Speaker A") },
        QStringLiteral("Mic A"), QStringLiteral("Speaker A"));
    page->onAudioDevices();
    EXPECT_FALSE(page->isAvTestRunning());
    EXPECT_FALSE(page->form().widget_avTestContainer->isVisible());
    EXPECT_EQ(page->form().comboBox_mic->currentText(), QStringLiteral("Mic A"));

    // With the second camera shown, a list without it stops the test.
    model.setCameras(
        { QStringLiteral("Cam A"), QStringLiteral("Cam B") }, QStringLiteral("Cam A"), QStringLiteral("Cam B"), true);
    page->onVideoDevices();
    startTest(*page);
    // The primary "Cam A" keeps its place at 0 and only "Cam B" disappears, so the stop has to
    // come from the check of the second list.
    model.setCameras(
        { QStringLiteral("Cam A"), QStringLiteral("Cam C") }, QStringLiteral("Cam A"), QStringLiteral("Cam B"), true);
    page->onVideoDevices();
    EXPECT_FALSE(page->isAvTestRunning());
}

TEST_F(AudioVideoPageTest, ChoosingAPrimaryCameraRefillsTheSecondListAndSetsBothNames)
{
    auto page = makePage();
    auto& f = page->form();
    // The second list goes from B, C to A, C: the new primary drops out and the old one comes
    // back. Its first entry, "Cam A", is then shown and passed on as the second camera, even
    // though the second video is off.
    chooseByKeyboard(f.comboBox_cam1, QStringLiteral("Cam B"));
    EXPECT_EQ(entries(f.comboBox_cam2), QStringList({ "Cam A", "Cam C" }));
    EXPECT_EQ(f.comboBox_cam2->currentText(), QStringLiteral("Cam A"));
    EXPECT_EQ(model.selectedCameraOne(), QStringLiteral("Cam B"));
    EXPECT_EQ(model.selectedCameraTwo(), QStringLiteral("Cam A"));
}

TEST_F(AudioVideoPageTest, OneCameraHidesTheSecondAndNoCameraHidesThePrimaryForGood)
{
    // The second video is wanted here, but there is only one camera. The number of cameras
    // decides, so the second row stays hidden and the label reads "Camera", not "Primary camera".
    model.setCameras({ QStringLiteral("Cam A") }, QStringLiteral("Cam A"), QString(), true);
    auto page = makePage();
    auto& f = page->form();
    EXPECT_FALSE(f.checkBox_useCam2->isVisible());
    EXPECT_FALSE(f.comboBox_cam2->isVisible());
    EXPECT_FALSE(f.label_cam2->isVisible());
    EXPECT_EQ(f.label_cam1->text(), QStringLiteral("Camera"));
    EXPECT_EQ(f.label_avTestCam1->text(), QStringLiteral("Camera"));
    EXPECT_EQ(f.comboBox_cam1->toolTip(), QStringLiteral("Camera device name"));

    // With a second camera listed and the second video still on, the first one has to be told
    // apart, so its label and tooltip change to the primary wording.
    model.setCameras({ QStringLiteral("Cam A"), QStringLiteral("Cam B") }, QStringLiteral("Cam A"), QString(), true);
    page->onVideoDevices();
    EXPECT_EQ(f.label_cam1->text(), QStringLiteral("Primary camera"));
    EXPECT_EQ(f.comboBox_cam1->toolTip(), QStringLiteral("Primary camera device name"));

    model.setCameras({}, QString(), QString(), false);
    page->onVideoDevices();
    EXPECT_EQ(entries(f.comboBox_cam1), QStringList({ "No cameras found" }));
    // A test can start without a camera; sound can still be tried, and just the picture tile is
    // left out.
    startTest(*page);
    EXPECT_FALSE(f.widget_avTestCam1->isVisible());
    // Choosing the placeholder names no camera.
    emit f.comboBox_cam1->textActivated(QStringLiteral("No cameras found"));
    EXPECT_TRUE(model.selectedCameraOne().isEmpty());
    model.setCameras({ QStringLiteral("Cam A") }, QStringLiteral("Cam A"), QString(), false);
    page->onVideoDevices();
    EXPECT_FALSE(f.widget_avTestCam1->isVisible());
}

TEST_F(AudioVideoPageTest, VolumesShowAsPercentAndReachTheManager)
{
    auto page = makePage();
    auto& f = page->form();
    // Volumes run from 0 to 255 and the percentage is cut off, not rounded: 180 * 100 / 255 is
    // 70.58 and shows as 70, and 128 gives 50.19 and shows as 50.
    const struct {
        int volume;
        const char* mic;
        const char* speaker;
    } cases[] = {
        { 255, "Microphone: 100", "Speaker: 100" },
        { 180, "Microphone: 70", "Speaker: 70" },
        { 128, "Microphone: 50", "Speaker: 50" },
        { 0, "Microphone: 0", "Speaker: 0" },
    };
    for (const auto& c : cases) {
        model.setVolumes(c.volume, c.volume);
        page->onMicVolume();
        page->onSpeakerVolume();
        EXPECT_EQ(f.label_micVolume->text(), QString::fromLatin1(c.mic));
        EXPECT_EQ(f.label_speakerVolume->text(), QString::fromLatin1(c.speaker));
        // The slider keeps the raw 0 to 255 value; only the label is turned into a percentage.
        EXPECT_EQ(f.horizontalSlider_micVolume->value(), c.volume);
    }
    // The user's slider goes to the manager.
    f.horizontalSlider_micVolume->setFocus();
    // The last case left the microphone at 0, so End moves the slider over its whole range, and
    // both the manager and the label must follow without a call to onMicVolume().
    QTest::keyClick(f.horizontalSlider_micVolume, Qt::Key_End);
    EXPECT_EQ(model.micVolume(), 255);
    EXPECT_EQ(f.label_micVolume->text(), QStringLiteral("Microphone: 100"));
    QTest::keyClick(f.horizontalSlider_speakerVolume, Qt::Key_Home);
    EXPECT_EQ(model.speakerVolume(), 0);
    EXPECT_EQ(f.label_speakerVolume->text(), QStringLiteral("Speaker: 0"));
}

TEST_F(AudioVideoPageTest, NoiseSuppressionReadsLowOnlyFromZeroToTwoAndStoresBothKeys)
{
    // Only 0, 1 and 2 can mean low. Values above, a negative one and a missing key all read as
    // high, so high is also the default on an empty store.
    const struct {
        QVariant vad;
        bool low;
    } cases[] = { { 2, true }, { 0, true }, { 3, false }, { 7, false }, { -1, false }, { {}, false } };
    for (const auto& c : cases) {
        clearSettingsStore();
        if (c.vad.isValid())
            store(QStringLiteral("VAD_level"), c.vad);
        // Built without loadData() or show(), so the radio buttons must already be right when the
        // constructor returns.
        SettingsPageAudioVideo page(&host, nullptr, false);
        EXPECT_EQ(page.form().radioButton_lowNoiseSuppression->isChecked(), c.low) << c.vad.toInt();
        EXPECT_EQ(page.form().radioButton_highNoiseSuppression->isChecked(), !c.low) << c.vad.toInt();
    }
    // The last case left the store empty, so this page opens on high and the click on low is a
    // change.
    auto page = makePage();
    clickInView(*page, page->form().radioButton_lowNoiseSuppression);
    // One choice writes two keys that have to stay paired: low is VAD_level 1 with Noise_Level 0,
    // and high is 3 with 2.
    EXPECT_EQ(stored(QStringLiteral("VAD_level")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("Noise_Level")).toInt(), 0);
    // Several pages have been built on this host by now, yet the count is 1: showing a stored
    // value must not reset audio, only a user's choice does.
    EXPECT_EQ(host.audioResets, 1);
    clickInView(*page, page->form().radioButton_highNoiseSuppression);
    EXPECT_EQ(stored(QStringLiteral("VAD_level")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("Noise_Level")).toInt(), 2);
    EXPECT_EQ(host.audioResets, 2);
    EXPECT_TRUE(page->isNoiseHigh());
}

TEST_F(AudioVideoPageTest, TheLibraryChoiceIsStoredAndResetsAudioWithoutStoppingTheTest)
{
    // Both keys are present at the start. Choosing a library must write audioLibIndex and also
    // remove useQtAudio, which is why the check below asks for an invalid value and not for false.
    store(QStringLiteral("useQtAudio"), true);
    // In this key 1 stands for WebRTC, 2 for Qt and 3 for Windows, as the clicks here and the
    // Windows check in the next test show.
    store(QStringLiteral("audioLibIndex"), 1);
    auto page = makePage();
    startTest(*page);
    clickInView(*page, page->form().radioButton_QtAudio);
    EXPECT_EQ(stored(QStringLiteral("audioLibIndex")).toInt(), 2);
    EXPECT_FALSE(stored(QStringLiteral("useQtAudio")).isValid());
    EXPECT_EQ(host.audioResets, 1);
    EXPECT_TRUE(page->isAvTestRunning());
    clickInView(*page, page->form().radioButton_WebRtcAudio);
    EXPECT_EQ(stored(QStringLiteral("audioLibIndex")).toInt(), 1);
    EXPECT_EQ(host.audioResets, 2);
}

TEST_F(AudioVideoPageTest, TheRecommendedLibraryIsMarked)
{
    // The stored name is compared without regard to case, so "qt" and "QT" mark the same button,
    // and WebRTC is marked when the key is missing.
    const struct {
        QVariant recommended;
        const char* windows;
        const char* qt;
        const char* webRtc;
    } cases[] = {
        { "qt", "Windows", "Qt (recommended)", "WebRTC" },
        { "QT", "Windows", "Qt (recommended)", "WebRTC" },
        { {}, "Windows", "Qt", "WebRTC (recommended)" },
        { "webrtc", "Windows", "Qt", "WebRTC (recommended)" },
        { "Windows", "Windows (recommended)", "Qt", "WebRTC" },
    };
    auto page = makePage();
    for (const auto& c : cases) {
        clearSettingsStore();
        if (c.recommended.isValid())
            store(QStringLiteral("DefaultAudioLibrary"), c.recommended);
        // Runs again and again on one page, so the mark has to move and must not pile up: the
        // second case marks Qt once more and still expects a single "(recommended)".
        page->markRecommendedAudioLibrary();
        EXPECT_EQ(page->form().radioButton_WinAudio->text(), QString::fromLatin1(c.windows));
        EXPECT_EQ(page->form().radioButton_QtAudio->text(), QString::fromLatin1(c.qt));
        EXPECT_EQ(page->form().radioButton_WebRtcAudio->text(), QString::fromLatin1(c.webRtc));
    }
    EXPECT_FALSE(page->form().radioButton_WinAudio->isVisible());

    // A stored Windows library checks only the hidden radio.
    store(QStringLiteral("audioLibIndex"), 3);
    // A new page is needed because the checked button is taken from the store when the page is
    // built.
    SettingsPageAudioVideo windows(&host, nullptr, false);
    EXPECT_TRUE(windows.form().radioButton_WinAudio->isChecked());
    EXPECT_FALSE(windows.form().radioButton_QtAudio->isChecked());
    EXPECT_FALSE(windows.form().radioButton_WebRtcAudio->isChecked());
}

TEST_F(AudioVideoPageTest, TheTestShowsFramesAndLevelsAndStopClearsThem)
{
    auto page = makePage();
    auto& f = page->form();
    EXPECT_FALSE(f.widget_avTestContainer->isVisible());
    VideoBuffer frame;
    frame.m_image = QImage(64, 48, QImage::Format_RGB32);
    frame.m_image.fill(Qt::red);
    page->onVideoSample(&frame, 1); // no test yet
    EXPECT_FALSE(page->videoTile1()->surface()->hasPicture());

    startTest(*page);
    EXPECT_TRUE(f.widget_avTestContainer->isVisible());
    EXPECT_EQ(f.pushButton_testAv->text(), QStringLiteral("Stop test"));
    EXPECT_EQ(f.pushButton_testAv->toolTip(), QStringLiteral("Stop A/V test"));
    // Samples 1 and 2 go to the tiles of the same number. Any other number, such as 3, must leave
    // both tiles empty.
    page->onVideoSample(&frame, 3);
    EXPECT_FALSE(page->videoTile1()->surface()->hasPicture());
    EXPECT_FALSE(page->videoTile2()->surface()->hasPicture());
    page->onVideoSample(&frame, 1);
    EXPECT_TRUE(page->videoTile1()->surface()->hasPicture());
    EXPECT_FALSE(page->videoTile2()->surface()->hasPicture());
    page->onVideoSample(&frame, 2);
    EXPECT_TRUE(page->videoTile2()->surface()->hasPicture());
    // A null sample clears its tile, so the last picture does not stay on when a camera stops
    // sending.
    page->onVideoSample(nullptr, 2);
    EXPECT_FALSE(page->videoTile2()->surface()->hasPicture());
    // A frame in its raw buffer shows as well.
    VideoBuffer raw;
    raw.m_width = 4;
    raw.m_height = 2;
    raw.m_rawFormat = QImage::Format_RGB32;
    // The buffer holds width 4 times height 2 times 4 bytes per RGB32 pixel, 32 bytes in all.
    // Filling it with 0x80 makes every pixel the same grey, which the colour check below looks
    // for.
    raw.m_raw = new uint8_t[4 * 2 * 4];
    std::fill(raw.m_raw, raw.m_raw + 4 * 2 * 4, uint8_t(0x80));
    page->onVideoSample(&raw, 2);
    ASSERT_TRUE(page->videoTile2()->surface()->hasPicture());
    EXPECT_EQ(page->videoTile2()->surface()->pixmap().toImage().pixelColor(1, 1), QColor(0x80, 0x80, 0x80));
    page->onVideoSample(nullptr, 2);
    page->onAudioGraphMicData(1000, 5);
    // The second call repeats the first argument, and both samples must still count.
    page->onAudioGraphMicData(1000, 7);
    page->onAudioGraphSpkrData(1000, 3);
    EXPECT_EQ(page->micGraph()->count(), 2);
    EXPECT_EQ(page->speakerGraph()->count(), 1);

    // Tile 1 still holds the red frame and both graphs have samples, so the checks that follow
    // show that stopping clears them.
    QTest::mouseClick(f.pushButton_testAv, Qt::LeftButton);
    EXPECT_FALSE(page->isAvTestRunning());
    EXPECT_FALSE(f.widget_avTestContainer->isVisible());
    EXPECT_EQ(f.pushButton_testAv->text(), QStringLiteral("Start test"));
    EXPECT_FALSE(page->videoTile1()->surface()->hasPicture());
    EXPECT_EQ(page->micGraph()->count(), 0);
    EXPECT_EQ(page->speakerGraph()->count(), 0);
    // The full window's page has no OK.
    EXPECT_FALSE(f.pushButton_ok->isVisible());
}

TEST_F(AudioVideoPageTest, SecondCameraToggleDuringATestRestartsItWithThePanelOpen)
{
    auto page = makePage();
    auto& f = page->form();
    startTest(*page);
    // Ticking the box changes which cameras the test needs. The test must be running afterwards
    // with its panel open, and the choice must already be in both the manager and the store.
    clickInView(*page, f.checkBox_useCam2);
    EXPECT_TRUE(page->isAvTestRunning());
    EXPECT_TRUE(f.widget_avTestContainer->isVisible());
    EXPECT_TRUE(model.twoVideos());
    EXPECT_TRUE(stored(QStringLiteral("twovideos")).toBool());
    EXPECT_TRUE(f.comboBox_cam2->isVisible());
    EXPECT_TRUE(f.widget_avTestCam2->isVisible());
    // Unticking during the test takes away the second tile alone; the test itself carries on.
    clickInView(*page, f.checkBox_useCam2);
    EXPECT_TRUE(page->isAvTestRunning());
    EXPECT_FALSE(model.twoVideos());
    EXPECT_FALSE(f.widget_avTestCam2->isVisible());
}

TEST_F(AudioVideoPageTest, InvertCameraIsStoredAndSharedWithTheCameraThread)
{
    // Set before the page is built while the store is empty, so the ticked box must come from the
    // shared flag and not from a stored key.
    gFlipCameraVertically = true;
    auto page = makePage();
    EXPECT_TRUE(page->form().checkBox_flipCamera->isChecked());
    clickInView(*page, page->form().checkBox_flipCamera);
    EXPECT_FALSE(gFlipCameraVertically.load());
    EXPECT_FALSE(stored(QStringLiteral("Flip_Camera_Vertically")).toBool());
    clickInView(*page, page->form().checkBox_flipCamera);
    EXPECT_TRUE(gFlipCameraVertically.load());
    EXPECT_TRUE(stored(QStringLiteral("Flip_Camera_Vertically")).toBool());
}

TEST_F(AudioVideoPageTest, ScaleSizesTheTilesAndGraphs)
{
    auto page = makePage();
    // The base tile size is 200 by 150. At 1.5 it becomes 300 by 225, and a graph with a base
    // height of 40 becomes 60.
    EXPECT_EQ(page->videoTile1()->size(), QSize(200, 150));
    page->applyScale(1.5);
    EXPECT_EQ(page->videoTile1()->size(), QSize(300, 225));
    EXPECT_EQ(page->videoTile2()->size(), QSize(300, 225));
    EXPECT_EQ(page->micGraph()->height(), 60);
    // Each scale applies to the base size, not the current one: 200 * 1.25 is 250, whereas scaling
    // the present 300 would give 375.
    page->applyScale(1.25);
    // 187.5 goes up.
    EXPECT_EQ(page->videoTile1()->size(), QSize(250, 188));
    EXPECT_EQ(page->speakerGraph()->height(), 50);
}

TEST_F(AudioVideoPageTest, HelpIsModalAndGoesWhenClosed)
{
    auto page = makePage();
    QString title;
    QStringList texts;
    bool modal = false;
    // Has to be set up before the click, because the lambda must run while the dialog is open. It
    // copies what it sees into locals, as the dialog is gone by the time they are checked.
    auto* answer = answerNextModal<QDialog>([&](QDialog* d) {
        title = d->windowTitle();
        modal = d->isModal();
        for (QLabel* l : d->findChildren<QLabel*>())
            texts << l->text();
        QTest::mouseClick(buttonWithText(d, QStringLiteral("OK")), Qt::LeftButton);
    });
    QTest::mouseClick(page->form().toolButton_help, Qt::LeftButton);
    delete answer;
    EXPECT_EQ(title, QStringLiteral("Audio/Video settings help"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(texts.size(), 6);
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("The Audio/Video settings allow you")));
    // Neither the page's pointer nor a child dialog may remain, or closed dialogs would gather on
    // the page each time help is opened.
    EXPECT_EQ(page->helpDialog(), nullptr);
    EXPECT_TRUE(page->findChildren<QDialog*>().isEmpty());
}

TEST_F(AudioVideoPageTest, TheFullWindowListsThePageAndLeavingItStopsTheTestAndSaves)
{
    VSettingsDialog dialog(nullptr, &host, false, false);
    SettingsPageAudioVideo* page = dialog.audioVideoSettingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.settingsList()->item(dialog.audioVideoPageIndex())->text(), QStringLiteral("Audio/Video"));
    dialog.show();
    clickRow(dialog.settingsList(), dialog.audioVideoPageIndex());
    ASSERT_EQ(dialog.form().stackedWidget_settingPages->currentWidget(), page);
    startTest(*page);
    EXPECT_TRUE(dialog.isCameraPreviewActive());
    VideoBuffer frame;
    frame.m_image = QImage(32, 24, QImage::Format_RGB32);
    frame.m_image.fill(Qt::blue);
    // Sends the frame in through the window, which has to pass it on to the page.
    dialog.deliverVideoSample(&frame, 1);
    EXPECT_TRUE(page->videoTile1()->surface()->hasPicture());
    // Opening the page may already have stored 2, so the value is set to 0 here. The 2 found after
    // the other row is clicked must then come from the save on leaving.
    store(QStringLiteral("avState"), 0);
    clickRow(dialog.settingsList(), dialog.customizationPageIndex());
    EXPECT_FALSE(page->isAvTestRunning());
    EXPECT_FALSE(dialog.isCameraPreviewActive());
    EXPECT_EQ(stored(QStringLiteral("avState")).toInt(), 2); // the registered settings saved on leaving
}

TEST_F(AudioVideoPageTest, TheWindowWithThisPageAloneClosesFromOkAfterAStoppedTest)
{
    // Lives on the heap because it deletes itself through deleteLater() once done is emitted; a
    // dialog on the stack would be destroyed twice.
    auto* dialog = new VSettingsDialog(nullptr, &host, false, true);
    QPointer<VSettingsDialog> alive(dialog);
    QObject::connect(dialog, &VSettingsDialog::done, dialog, &QObject::deleteLater);
    QSignalSpy done(dialog, &VSettingsDialog::done);
    ASSERT_EQ(dialog->settingsList()->count(), 1);
    SettingsPageAudioVideo* page = dialog->audioVideoSettingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page->minimumSizeHint().width(), 400);
    dialog->show();
    EXPECT_GE(page->width(), 400);
    // OK stays hidden on opening and while the test runs. It appears only after a test has been
    // started and stopped.
    EXPECT_FALSE(page->form().pushButton_ok->isVisible());
    startTest(*page);
    EXPECT_FALSE(page->form().pushButton_ok->isVisible());
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->form().pushButton_ok->isVisible());
    QTest::mouseClick(page->form().pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(done.count(), 1);
    // No event loop runs here to carry out the deferred delete, so it is sent by hand. The
    // QPointer then turns null, which shows that the window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
