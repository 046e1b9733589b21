// The Audio/Video and Customization pages at scale 1 and 1.5 under a private X server: pictures of the
// idle page, a test with a camera picture and both graphs, two cameras, the window with the page alone,
// the help dialog and the theme grid to look at; and the window growing by the page's hidden height on a
// small screen.
#include "media/videoBuffer.h"
#include "settingsFixture.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/audioGraph.h"
#include "ui/settings/settingsPageAudioVideo.h"
#include "ui/settings/settingsPageCustomization.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace settingstest;

namespace {

// Fills the base class's device lists directly, so the page shows the same names on every machine,
// whatever hardware it has. The devices in use are picked out of those lists, which keeps each
// choice a valid entry.
class LookModel : public SettingsModel {
public:
    LookModel()
    {
        m_microphoneList = QStringList { QStringLiteral("Monitor of Built-in Audio Analog Stereo"),
            QStringLiteral("USB Headset Microphone") };
        m_speakerList = QStringList { QStringLiteral("Built-in Audio Analog Stereo"), QStringLiteral("USB Headset") };
        // The second entry is in use for sound, so the choosers have to show a selection other
        // than their first row.
        m_recordDeviceInUse = m_microphoneList.at(1);
        m_playDeviceInUse = m_speakerList.at(1);
        m_cameraList = QStringList { QStringLiteral("Integrated Camera"), QStringLiteral("USB Webcam C920") };
        m_videoDeviceInUse = m_cameraList.at(0);
        // The two cameras differ, so the two-camera picture shows a different name in each
        // chooser.
        m_videoDevice2InUse = m_cameraList.at(1);
    }
};

// Lets queued layout and paint work finish before a picture is taken or a geometry is read. It is
// also used on the help dialog while that is open, so it must not depend on the settings window.
void settle(QWidget* w)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

// A camera picture: red over blue, with a green bar in the middle.
QImage cameraPicture()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x)
            picture.setPixel(x, y, qRgb(220, 30, 30));
    // Drawn last, so it covers both halves: 40 by 40 pixels at x 140 to 179 and y 100 to 139,
    // across the border between red and blue at y 120.
    for (int y = 100; y < 140; ++y)
        for (int x = 140; x < 180; ++x)
            picture.setPixel(x, y, qRgb(30, 200, 60));
    return picture;
}

// The box may be scrolled out of view, so the column is scrolled first and the events are run
// before the click. A check box reacts only on its indicator and text, hence a point 8 pixels from
// the left edge instead of the centre of a possibly wide widget.
void clickBox(QScrollArea* area, QCheckBox* box)
{
    area->ensureWidgetVisible(box);
    QCoreApplication::processEvents();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

TEST(AudioVideoLook, IdleTestTwoCamerasHelpAndThemes)
{
    testsupport::runAtBothScales([] {
        clearSettingsStore();
        // A path with no file behind it keeps the window's frame from depending on the
        // distribution the test runs on. It has to be set before a dialog is built and is cleared
        // at the end of the run.
        VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
        LookModel model;
        TestSettingsHost host(model);
        {
            // The block ends this dialog's life before the second window is built on the same host
            // and model.
            VSettingsDialog dialog(nullptr, &host, false, false);
            dialog.show();
            dialog.showAudioVideoPage();
            settle(&dialog);
            SettingsPageAudioVideo* page = dialog.audioVideoSettingsPage();
            ASSERT_NE(page, nullptr);
            // Fatal, because the pictures and clicks that follow would otherwise be of another
            // page.
            ASSERT_EQ(dialog.form().stackedWidget_settingPages->currentWidget(), page);
            const QImage idle = testsupport::savedPicture(&dialog, QStringLiteral("settings-av-idle"));
            ASSERT_FALSE(idle.isNull());
            testsupport::expectTextsShown(&dialog, idle);

            QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
            ASSERT_TRUE(page->isAvTestRunning());
            VideoBuffer frame;
            frame.m_image = cameraPicture();
            dialog.deliverVideoSample(&frame, 1);
            // The levels climb in steps and start again, so the graphs show a recognisable shape.
            // The microphone value holds for four samples: i 0 to 3 gives 0, i 36 to 39 gives 9, i
            // 40 gives 0 again, which makes three ramps in 120 samples. The speaker value holds
            // for six and wraps after 7.
            for (int i = 0; i < 120; ++i) {
                page->onAudioGraphMicData(0, (i / 4) % 10);
                page->onAudioGraphSpkrData(0, (i / 6) % 8);
            }
            settle(&dialog);
            const QImage test = testsupport::savedPicture(&dialog, QStringLiteral("settings-av-test"));
            ASSERT_FALSE(test.isNull());
            testsupport::expectTextsShown(&dialog, test);
            // The tile shows the red top and the blue bottom of the picture.
            const double ratio = double(test.width()) / dialog.width();
            const QRect tile = testsupport::inWindow(page->videoTile1(), &dialog);
            const QRect scaledTile(QPoint(int(tile.left() * ratio), int(tile.top() * ratio)),
                QSize(int(tile.width() * ratio), int(tile.height() * ratio)));
            // One fifth from the top and from the bottom stays clear of the green bar: in the 240
            // rows of the source that is about rows 48 and 192, while the bar takes rows 100 to
            // 139.
            const QColor top = test.pixel(scaledTile.center().x(), scaledTile.top() + scaledTile.height() / 5);
            const QColor bottom = test.pixel(scaledTile.center().x(), scaledTile.bottom() - scaledTile.height() / 5);
            // The limits are loose because scaling may blend colours. The source red is (220, 30,
            // 30) and the source blue (0, 0, 255), so both pass with a wide margin.
            EXPECT_GT(top.red(), 150);
            EXPECT_LT(top.blue(), 100);
            EXPECT_GT(bottom.blue(), 150);
            EXPECT_LT(bottom.red(), 100);

            clickBox(page->form().scrollArea, page->form().checkBox_useCam2);
            ASSERT_TRUE(page->form().widget_avTestCam2->isVisible());
            // Mirroring both ways puts blue above red, so this picture can be told from the
            // earlier one. The same frame object is reused and handed over once for each camera
            // number.
            frame.m_image = cameraPicture().mirrored(true, true);
            dialog.deliverVideoSample(&frame, 1);
            dialog.deliverVideoSample(&frame, 2);
            for (int i = 0; i < 200; ++i) {
                page->onAudioGraphMicData(0, (i / 3) % 10);
                page->onAudioGraphSpkrData(0, (i / 5) % 9);
            }
            settle(&dialog);
            // The second camera makes the page's content taller, so the window is asked to fit
            // itself again and has to settle once more before the picture.
            dialog.onUpdateGeometry();
            settle(&dialog);
            const QImage two = testsupport::savedPicture(&dialog, QStringLiteral("settings-av-two-cameras"));
            testsupport::expectTextsShown(&dialog, two);
            EXPECT_TRUE(page->videoTile2()->surface()->hasPicture());

            // The help, pictured while it is open.
            QImage help;
            // The settings window is modal too: the page's own help is the one to answer.
            auto* answer = new ModalAnswerer(
                [page]() -> QWidget* {
                    // Gives null until the help dialog exists and is visible, so the answerer is
                    // never offered the settings window in its place.
                    QDialog* d = page->helpDialog();
                    return d && d->isVisible() ? d : nullptr;
                },
                [&help](QWidget* d) {
                    settle(d);
                    // The picture must be taken before the click on OK, which ends the dialog. It
                    // is kept in the outer variable so that it can be checked after the help is
                    // gone.
                    help = testsupport::savedPicture(d, QStringLiteral("settings-av-help"));
                    testsupport::expectTextsShown(d, help);
                    QTest::mouseClick(buttonWithText(d, QStringLiteral("OK")), Qt::LeftButton);
                });
            // The answerer is set up before this click because the help is modal and has to be
            // answered while it is open.
            QTest::mouseClick(page->form().toolButton_help, Qt::LeftButton);
            EXPECT_TRUE(answer->answered());
            delete answer;
            EXPECT_FALSE(help.isNull());

            dialog.showCustomizationPage();
            settle(&dialog);
            // Nothing clicked the test button again: leaving the page is what ended the test.
            EXPECT_FALSE(page->isAvTestRunning());
            const QImage themes = testsupport::savedPicture(&dialog, QStringLiteral("settings-customization"));
            testsupport::expectTextsShown(&dialog, themes);
            const double factor = dialog.screen()->logicalDotsPerInch() / 96.0;
            // A swatch is 100 by 60 at 96 dots per inch. At 144 the factor is 1.5 and the expected
            // size is 150 by 90.
            EXPECT_EQ(dialog.customizationPage()->swatchSize(),
                QSize(int(std::round(100 * factor)), int(std::round(60 * factor))));
        }
        {
            auto* dialog = new VSettingsDialog(nullptr, &host, false, true);
            dialog->show();
            settle(dialog);
            SettingsPageAudioVideo* page = dialog->audioVideoSettingsPage();
            // The button is clicked twice with no settling between, so the OK button, the width
            // and the picture are checked after the second click has been handled.
            QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
            QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
            settle(dialog);
            ASSERT_TRUE(page->form().pushButton_ok->isVisible());
            EXPECT_GE(dialog->width(), 400);
            const QImage only = testsupport::savedPicture(dialog, QStringLiteral("settings-av-only"));
            testsupport::expectTextsShown(dialog, only);
            delete dialog;
        }
        VSettingsDialog::setReleaseFileForTest(QString());
        QCoreApplication::processEvents();
    });
}

// The test panel beside the device choosers, in the window with the page alone (the first log-in's audio
// question) as in the full window: the window grows for it, nothing overlaps or is cut, and the window
// stays on the screen.
TEST(AudioVideoLook, TheTestPanelFitsBesideTheDevicesInBothWindows)
{
    testsupport::runAtBothScales([] {
        clearSettingsStore();
        VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
        LookModel model;
        TestSettingsHost host(model);
        // The name serves both as the trace in a failure and as the name of the saved picture, so
        // it must differ between the rows.
        const struct {
            const char* name;
            bool pageAlone;
        } windows[] = { { "settings-av-only-test", true }, { "settings-av-full-test", false } };
        for (const auto& w : windows) {
            SCOPED_TRACE(w.name);
            // Owned by the loop body, so the window is gone before the next one is built, and also
            // when a fatal check leaves the function early.
            auto dialog = std::make_unique<VSettingsDialog>(nullptr, &host, false, w.pageAlone);
            dialog->show();
            if (!w.pageAlone)
                dialog->showAudioVideoPage();
            settle(dialog.get());
            SettingsPageAudioVideo* page = dialog->audioVideoSettingsPage();
            ASSERT_NE(page, nullptr);
            QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
            ASSERT_TRUE(page->isAvTestRunning());
            settle(dialog.get());
            QWidget* panel = page->form().widget_avTestContainer;
            ASSERT_TRUE(panel->isVisible());
            const QRect panelArea = testsupport::inWindow(panel, dialog.get());
            // Both rectangles are in the dialog's own coordinates, so a panel that runs past any
            // edge of the window fails here.
            EXPECT_TRUE(dialog->rect().contains(panelArea));
            // The panel holds its graphs and the camera's picture whole, at every scale.
            for (QWidget* part : std::initializer_list<QWidget*> {
                     page->micGraph(), page->speakerGraph(), page->videoTile1(), page->form().label_avTestCam1 })
                EXPECT_TRUE(panelArea.contains(testsupport::inWindow(part, dialog.get())))
                    << part->metaObject()->className() << " " << part->objectName().toStdString();
            EXPECT_FALSE(panelArea.intersects(testsupport::inWindow(page->form().scrollArea, dialog.get())));
            // Every device chooser shows whole in its column, left of the panel.
            QWidget* viewport = page->form().scrollArea->viewport();
            for (QWidget* chooser : std::initializer_list<QWidget*> {
                     page->form().comboBox_mic, page->form().comboBox_speaker, page->form().comboBox_cam1 }) {
                // Mapped to the viewport and not to the scrolled content, so a chooser that is
                // scrolled partly out counts as cut. In a viewport 300 high, one at y 290 with
                // height 24 would end at 313 and fail.
                const QRect inColumn(chooser->mapTo(viewport, QPoint(0, 0)), chooser->size());
                EXPECT_TRUE(viewport->rect().contains(inColumn)) << chooser->objectName().toStdString();
                EXPECT_FALSE(testsupport::inWindow(chooser, dialog.get()).intersects(panelArea))
                    << chooser->objectName().toStdString();
            }
            // The frame geometry includes a window manager's border and title, and the available
            // area leaves out desktop panels, so this is stricter than comparing the plain window
            // with the full screen.
            EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
            const QImage picture = testsupport::savedPicture(dialog.get(), QString::fromLatin1(w.name));
            ASSERT_FALSE(picture.isNull());
            testsupport::expectTextsShown(dialog.get(), picture);
        }
        VSettingsDialog::setReleaseFileForTest(QString());
        QCoreApplication::processEvents();
    });
}

// The sizes of scale 1.5 on a small screen whose window manager keeps the dialog in the available area.
class OneAndAHalfDialog : public VSettingsDialog {
public:
    using VSettingsDialog::VSettingsDialog;

protected:
    // Fixes the factor whatever the real screen reports, so large sizes can be tried on a screen
    // of only 1024 by 600.
    double screenScaleFactor() const override { return 1.5; }
};

TEST(AudioVideoLook, OnASmallScreenTheWindowGrowsByTheHiddenHeightAndStaysInside)
{
    testsupport::runOnDesktop(QStringLiteral("1024x600"), [] {
        clearSettingsStore();
        VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
        LookModel model;
        TestSettingsHost host(model);
        OneAndAHalfDialog dialog(nullptr, &host, false, false);
        dialog.show();
        dialog.showAudioVideoPage();
        settle(&dialog);
        SettingsPageAudioVideo* page = dialog.audioVideoSettingsPage();
        ASSERT_NE(page, nullptr);
        // Scale 1.5 reached the page.
        EXPECT_EQ(page->videoTile1()->size(), QSize(300, 225));
        // A short window hides part of the column behind the scroll bar.
        dialog.resize(dialog.width(), 300);
        settle(&dialog);
        QScrollArea* area = page->form().scrollArea;
        ASSERT_TRUE(area->verticalScrollBar()->isVisible());
        // Starting at -1 shows that the page really writes both values: an untouched width would
        // fail the comparison with 0.
        int dw = -1;
        int dh = -1;
        page->extraSizeNeeded(dw, dh);
        EXPECT_EQ(dw, 0);
        // The missing height is the column's full height less what the scroll area shows. With a
        // column of 520 and an area of 300 it is 220.
        EXPECT_EQ(dh, area->widget()->height() - area->height());
        // Without hidden height there would be nothing to grow by, and the checks after this would
        // mean nothing.
        ASSERT_GT(dh, 0);
        const int before = dialog.height();
        dialog.onUpdateGeometry();
        settle(&dialog);
        const QRect available = dialog.screen()->availableGeometry();
        // Only growth is required, not growth by the full dh, because the available height of the
        // screen may stop it earlier.
        EXPECT_GT(dialog.height(), before);
        EXPECT_LE(dialog.geometry().bottom(), available.bottom());
        EXPECT_GE(dialog.geometry().top(), available.top());
        // The result is not checked; this picture is only for looking at.
        testsupport::savedPicture(&dialog, QStringLiteral("settings-av-small-screen"));
        VSettingsDialog::setReleaseFileForTest(QString());
    });
}

} // namespace
