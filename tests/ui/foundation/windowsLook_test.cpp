// Dialogs and pop-ups of the shared widgets at both screen scales, checked on their saved pictures: the
// texts drawn readably and whole, and what each window is for where it belongs in the picture.
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/arrowTooltip.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/qrCodeDialog.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/upgradeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::commonest;
using testsupport::contrast;
using testsupport::expectTextsShown;
using testsupport::inWindow;
using testsupport::pixelsStandingOut;
using testsupport::runAtBothScales;
using testsupport::savedPicture;

namespace {

// A window the pop-ups sit on, filled with one colour (by its palette: a style sheet would reach the
// pop-up's labels too): the dark grey of a room by default.
struct Host {
    // Changes a copy of the window's own palette, so only the background role differs from the
    // default.
    explicit Host(const QColor& colour = QColor(60, 60, 60))
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, colour);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(520, 320);
        // The window is shown before a pop-up is added, and Qt keeps a child added to a visible
        // parent hidden until its own show(). That is why the tests call show() on each pop-up.
        window.show();
    }
    QWidget window;
};

// Compares the dialog's saved picture with a fresh encoding of the same link, module by module, so
// a symbol that is blurred, shifted or cut off fails.
TEST(WindowsLook, TheQrCodeReadsBackModuleForModule)
{
    runAtBothScales([] {
        const QString link = QStringLiteral("https://portal.palvek.test/join?room=6001&key=QK-7F3A");
        QrCodeDialog dialog(QStringLiteral("Scan to join the meeting"), link);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage picture = savedPicture(&dialog, QStringLiteral("QrCodeDialog"));
        ASSERT_FALSE(picture.isNull());
        expectTextsShown(&dialog, picture);
        EXPECT_EQ(commonest(picture, inWindow(dialog.printArea(), &dialog)), QColor(Qt::white));

        // Where the label draws its picture, every module of the symbol is black or white as encoded.
        const QImage modules = qrCodeModuleImage(link);
        // The loops and divisions below rely on this image having a size: it holds one pixel per
        // module.
        ASSERT_FALSE(modules.isNull());
        QLabel* label = dialog.codeLabel();
        // Qt::ReturnByValue picks the overload that returns a pixmap and not a pointer.
        const QSize code = label->pixmap(Qt::ReturnByValue).size();
        // Repeats the label's own placing: the pixmap is aligned inside the contents rectangle,
        // which is first moved from label to dialog coordinates because the picture shows the
        // whole dialog.
        const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(), code,
            label->contentsRect().translated(label->mapTo(&dialog, QPoint(0, 0))));
        // The pixel reads below take their positions from this rectangle, so it must lie within
        // the picture.
        ASSERT_TRUE(dialog.rect().contains(drawn));
        int wrong = 0;
        for (int my = 0; my < modules.height(); ++my) {
            for (int mx = 0; mx < modules.width(); ++mx) {
                // Adding 0.5 aims at the middle of a module, away from its edges. With 25 modules
                // drawn 200 pixels wide, module 3 covers pixels 24 to 31 and is read at 3.5 * 8 =
                // 28.
                const int x = drawn.x() + int((mx + 0.5) * code.width() / modules.width());
                const int y = drawn.y() + int((my + 0.5) * code.height() / modules.height());
                const int grey = qGray(picture.pixel(x, y));
                const bool dark = modules.pixel(mx, my) == qRgb(0, 0, 0);
                // A dark module may be at most 64 and a light one must be at least 192. A grey
                // between the two, such as 128, is wrong for either kind.
                wrong += (dark ? grey > 64 : grey < 192) ? 1 : 0;
            }
        }
        // The misses are added up and checked once, so a badly drawn symbol gives one message and
        // not one for each module.
        EXPECT_EQ(wrong, 0) << "of " << modules.width() * modules.height() << " modules";
        // A quiet margin of white around the symbol, so that a reader finds it.
        const QRect margin = drawn.adjusted(-8, -8, 8, 8);
        // Checks the outer 6 of the 8 rows above and below the symbol. QRect::bottom() is the last
        // row inside the rectangle, so starting at bottom() - 5 with a height of 6 ends exactly on
        // it.
        for (const QRect& strip : { QRect(margin.left(), margin.top(), margin.width(), 6),
                 QRect(margin.left(), margin.bottom() - 5, margin.width(), 6) })
            EXPECT_EQ(pixelsStandingOut(picture, strip, Qt::white, 1.5), 0);
    });
}

TEST(WindowsLook, TheRecordingDoneNoticeShowsEveryLinkWhole)
{
    runAtBothScales([] {
        initFoundationResources();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString name = QStringLiteral("Weekly planning 2026-12-18 10-00.webm");
        const QString path = QDir(dir.path()).filePath(name);
        QFile file(path);
        // The file really exists with some content, so the notice is given the path of a recording
        // that is there.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("recording bytes");
        file.close();
        auto* dialog = new RecDoneDialog(nullptr, name, path, QStringLiteral("file://") + path, true);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QImage picture = savedPicture(dialog, QStringLiteral("RecDoneDialog"));
        for (const char* caption : { "Play", "Upload", "Save copy as", "Open folder", "Help - viewing this video" }) {
            QLabel* link = dialog->linkLabel(QString::fromLatin1(caption));
            // A missing link ends this run at once, because the next line uses the pointer.
            ASSERT_NE(link, nullptr) << caption;
            EXPECT_TRUE(link->isVisible()) << caption;
        }
        expectTextsShown(dialog, picture);
        dialog->close();
        // Nothing here deletes the dialog directly. Delivering the posted DeferredDelete events
        // carries out any deletion that close() has scheduled, before the temporary folder goes
        // and the next run begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

TEST(WindowsLook, TheNewFeatureNoticeInBothModes)
{
    runAtBothScales([] {
        // The two modes share one layout check and differ in a single label, which exists only in
        // the required mode.
        for (const quint8 mode : { VNewFeatureInUseDialog::kModeRemind, VNewFeatureInUseDialog::kModeRequired }) {
            // The cast makes a failure print the mode as a number; a quint8 would be printed as a
            // character.
            SCOPED_TRACE(int(mode));
            VNewFeatureInUseDialog dialog(nullptr, QStringLiteral("Polls are used in this meeting."),
                QStringLiteral("They need version 6.2 or later."), mode, QPoint(100, 50), QSize(550, 340));
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            // Each mode is saved under its own name, so the two pictures can be told apart.
            const QImage picture = savedPicture(&dialog,
                mode == VNewFeatureInUseDialog::kModeRequired ? QStringLiteral("VNewFeatureInUseDialog.required")
                                                              : QStringLiteral("VNewFeatureInUseDialog.remind"));
            EXPECT_TRUE(dialog.updateButton()->isVisible());
            EXPECT_TRUE(dialog.secondButton()->isVisible());
            EXPECT_EQ(dialog.requiredLabel() != nullptr, mode == VNewFeatureInUseDialog::kModeRequired);
            expectTextsShown(&dialog, picture);
            dialog.done(QDialog::Rejected);
        }
    });
}

TEST(WindowsLook, TheThemeHintStandsOutOnTheRoom)
{
    runAtBothScales([] {
        initFoundationResources();
        Host host;
        auto* popup = new ThemeCustomPopup(
            QStringLiteral("Change color theme"), QStringLiteral("Select \"Theme\" from Palvek menu."), &host.window);
        popup->move(20, 20);
        popup->show();
        const QImage picture = savedPicture(&host.window, QStringLiteral("ThemeCustomPopup"));
        ASSERT_FALSE(picture.isNull());
        // The window's picture is cut down to the pop-up, so that positions measured within the
        // pop-up match the pixels being read.
        expectTextsShown(popup, picture.copy(inWindow(popup, &host.window)));
        auto* showAgain = popup->findChild<QCheckBox*>();
        ASSERT_NE(showAgain, nullptr);
        EXPECT_TRUE(showAgain->isVisible());
        // The hint is a light bubble on the dark room.
        const QColor bubble = commonest(picture, inWindow(popup, &host.window));
        // The room's colour is taken from the bottom 20 rows, 300 to 319 of the 320 high window,
        // well away from the pop-up placed near the top.
        const QColor room = commonest(picture, QRect(0, host.window.height() - 20, host.window.width(), 20));
        EXPECT_GE(contrast(bubble, room), 3.0) << bubble.name().toStdString() << " on " << room.name().toStdString();
    });
}

TEST(WindowsLook, TheArrowTooltipInItsLightAndDarkStyles)
{
    runAtBothScales([] {
        initFoundationResources();
        for (const bool light : { true, false }) {
            SCOPED_TRACE(light ? "light" : "dark");
            // Each style gets a window of the opposite brightness: the light tooltip on dark grey,
            // the dark one on near white.
            Host host(light ? QColor(60, 60, 60) : QColor(235, 235, 235));
            auto* tip
                = new CustomTooltipWithArrow(QStringLiteral("Ann is sharing in a separate window."), &host.window);
            tip->setLightStyle(light);
            tip->setRoundedCorners(true);
            // The size is settled once text, style and corners are set, because the areas read
            // from the picture below depend on it.
            tip->adjustSize();
            tip->move(40, 40);
            tip->show();
            const QImage picture = savedPicture(&host.window,
                light ? QStringLiteral("CustomTooltipWithArrow.light") : QStringLiteral("CustomTooltipWithArrow.dark"));
            ASSERT_FALSE(picture.isNull());
            // This area includes the strip that holds the arrow. The bubble's own colour is
            // therefore sampled from m_arrowHeight + 4 pixels down, where the window behind the
            // arrow cannot count.
            const QRect bubbleArea = inWindow(tip, &host.window);
            expectTextsShown(tip, picture.copy(bubbleArea));
            EXPECT_TRUE(tip->closeButton()->isVisible());
            // The arrow's tip on the top edge, the bubble standing out from the window around it.
            const QColor bubble = commonest(picture, bubbleArea.adjusted(4, tip->m_arrowHeight + 4, -4, -4));
            const QColor around = commonest(picture, QRect(0, host.window.height() - 20, host.window.width(), 20));
            EXPECT_GE(contrast(bubble, around), 1.5)
                << bubble.name().toStdString() << " on " << around.name().toStdString();
            // With the tooltip at (40, 40), this reads the picture at row 42, two pixels below the
            // top edge, where only the arrow covers the window.
            const QPoint arrowTip = bubbleArea.topLeft() + QPoint(tip->m_arrowX, 2);
            // One pixel near the tip is judged here, with a lower limit than the 1.5 asked of the
            // whole bubble.
            EXPECT_GE(contrast(QColor(picture.pixel(arrowTip)), around), 1.2) << "the arrow is drawn";
        }
    });
}

} // namespace
