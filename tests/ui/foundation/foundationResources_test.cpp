/*
 * Checks that the resources compiled into the program hold what the interface asks for: pictures,
 * style-sheet images, theme backgrounds and fonts. The Bundles fixture calls
 * initFoundationResources() before each test, and most picture checks go through expectPicture(),
 * which tries both path spellings. One test reads the source tree to collect the picture paths
 * written there, and the sound test reads its files from the same tree, so it needs no fixture.
 * Several tests also count what they looked at, because a loop that found nothing would otherwise
 * pass.
 */
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/windowStyles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>

namespace {

// Pictures that the windows name by path.
const char* const kNamedPictures[] = {
    "coreUi/arrow_down_black.png",
    "coreUi/arrow_up_black.png",
    "coreUi/check_box_checked_black.png",
    "coreUi/check_box_unchecked_black.png",
    "coreUi/close_black.png",
    "coreUi/close_white.png",
    "coreUi/radio_button_checked_black.png",
    "coreUi/radio_button_unchecked_black.png",
    "coreUi/resize_handle_grey.png",
    "sharedWidgets/Palvek64.png",
    "sharedWidgets/YesOn.png",
    "sharedWidgets/addContact.png",
    "sharedWidgets/addRoom.png",
    "sharedWidgets/afk.png",
    "sharedWidgets/alertInd.png",
    "sharedWidgets/background.png",
    "sharedWidgets/backgroundImages/backgroundostrel.jpg",
    "sharedWidgets/backgroundImages/bkgd-flyingV.jpg",
    "sharedWidgets/backgroundImages/bkgd-hotAirBalloon.jpg",
    "sharedWidgets/backgroundImages/bkgd-pineTreeForest.jpg",
    "sharedWidgets/backgroundImages/ostrel_globe.jpg",
    "sharedWidgets/backgroundImages/room_background3.jpg",
    "sharedWidgets/backgroundImages/room_background4.jpg",
    "sharedWidgets/backgroundImages/room_background_blue.png",
    "sharedWidgets/backgroundImages/startPageBg.png",
    "sharedWidgets/blank50x16.png",
    "sharedWidgets/blue_ball.png",
    "sharedWidgets/btnHover.png",
    "sharedWidgets/check3.png",
    "sharedWidgets/chkboxOn.png",
    "sharedWidgets/close_toolbar_white.png",
    "sharedWidgets/closebtn.png",
    "sharedWidgets/closebtnlite.png",
    "sharedWidgets/coreUiElements/arrow_left_black.png",
    "sharedWidgets/coreUiElements/arrow_right_black.png",
    "sharedWidgets/doNotDisturb.png",
    "sharedWidgets/doc.png",
    "sharedWidgets/earth.png",
    "sharedWidgets/encryption-01.png",
    "sharedWidgets/excel.png",
    "sharedWidgets/grayBackground.png",
    "sharedWidgets/greenball.png",
    "sharedWidgets/ic_chevron_right_18pt.png",
    "sharedWidgets/ic_chevron_right_white.png",
    "sharedWidgets/ic_expand_more_18pt.png",
    "sharedWidgets/ic_expand_more_white.png",
    "sharedWidgets/images/close_gray.png",
    "sharedWidgets/images/edit_gray.png",
    "sharedWidgets/images/help_gray.png",
    "sharedWidgets/images/logo/PalvekLogo_128px.png",
    "sharedWidgets/images/logo/PalvekLogo_32px.png",
    "sharedWidgets/images/logo/ostrelLogo.png",
    "sharedWidgets/images/minimize_gray.png",
    "sharedWidgets/images/room/call_v2.png",
    "sharedWidgets/images/room/cameraPaused.png",
    "sharedWidgets/images/room/cameraoff_v2.png",
    "sharedWidgets/images/room/cameraon_v2.png",
    "sharedWidgets/images/room/chat_v2.png",
    "sharedWidgets/images/room/clap_v2.png",
    "sharedWidgets/images/room/content_v2.png",
    "sharedWidgets/images/room/filetransfer_v2.png",
    "sharedWidgets/images/room/home2_on.png",
    "sharedWidgets/images/room/key_v2.png",
    "sharedWidgets/images/room/micoff_v2.png",
    "sharedWidgets/images/room/micon_v2.png",
    "sharedWidgets/images/room/people_v2.png",
    "sharedWidgets/images/room/question_v2.png",
    "sharedWidgets/images/room/share_v2.png",
    "sharedWidgets/images/room/snap_v2.png",
    "sharedWidgets/images/room/speakeroff_v2.png",
    "sharedWidgets/images/room/speakeron_v2.png",
    "sharedWidgets/images/room/whiteboard_v2.png",
    "sharedWidgets/leftArrowWhite.png",
    "sharedWidgets/localVideo.png",
    "sharedWidgets/maxbtn.png",
    "sharedWidgets/maxbtnlite.png",
    "sharedWidgets/minbtn.png",
    "sharedWidgets/minbtnlite.png",
    "sharedWidgets/offline.png",
    "sharedWidgets/online.png",
    "sharedWidgets/onlineAlpha.png",
    "sharedWidgets/onlineBeta.png",
    "sharedWidgets/open_toolbar_white.png",
    "sharedWidgets/pdf.png",
    "sharedWidgets/ppt.png",
    "sharedWidgets/presenter.png",
    "sharedWidgets/red_ball.png",
    "sharedWidgets/restorebtn.png",
    "sharedWidgets/restorebtnlite.png",
    "sharedWidgets/rightArrowWhite.png",
    "sharedWidgets/running.png",
    "sharedWidgets/runningGray.png",
    "sharedWidgets/settings_gray.png",
    "sharedWidgets/ship22.png",
    "sharedWidgets/ship64.png",
    "sharedWidgets/signinBackground.jpg",
    "sharedWidgets/smallOver.png",
    "sharedWidgets/starOff.png",
    "sharedWidgets/starOn.png",
    "sharedWidgets/userGray55.png",
    "sharedWidgets/videoLayoutGallery_white.png",
    "sharedWidgets/videoLayoutPin_white.png",
    "sharedWidgets/videoLayoutSpeaker_white.png",
    "sharedWidgets/videoPosCenter_white.png",
    "sharedWidgets/videoPosLeft_white.png",
    "sharedWidgets/videoPosPopOut_white.png",
    "sharedWidgets/yellowLight.png",
};

// Each name starts with a slash because it is appended directly to g_notesResourcePrefix.
const char* const kNotesIcons[] = { "/fileprint.png", "/exportpdf.png", "/editundo.png", "/editredo.png",
    "/editcut.png", "/editcopy.png", "/editpaste.png", "/textbold.png", "/textitalic.png", "/textunder.png",
    "/textleft.png", "/textcenter.png", "/textright.png", "/textjustify.png" };

// Both spellings, ":bundle/..." and ":/bundle/...", name the same resource.
void expectPicture(const QString& path)
{
    // The path must begin with a colon. ":coreUi/a.png" gets a slash at index 1 and becomes
    // ":/coreUi/a.png"; removing index 1 again gives the other spelling. Either form as input
    // therefore leads to the same two checks.
    QString withSlash = path;
    if (!withSlash.startsWith(QLatin1String(":/")))
        withSlash.insert(1, QLatin1Char('/'));
    QString withoutSlash = withSlash;
    withoutSlash.remove(1, 1);
    for (const QString& p : { withSlash, withoutSlash }) {
        EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
        // Decoding is checked as well as existence: a damaged file, or a format whose image plugin
        // is absent, exists but loads as a null image.
        EXPECT_FALSE(QImage(p).isNull()) << p.toStdString();
    }
}

class Bundles : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so initFoundationResources() is called repeatedly in
    // one process and has to tolerate that.
    void SetUp() override { initFoundationResources(); }
};

TEST_F(Bundles, EveryNumberedImageExistsExceptTheHandUp)
{
    int named = 0;
    // kThemeImageMaxId is itself a valid id, hence the inclusive bound.
    for (int id = 0; id <= kThemeImageMaxId; ++id) {
        const QString path = themeImagePath(id);
        // An empty path means that the id has no picture, which is allowed.
        if (path.isEmpty())
            continue;
        ++named;
        // Id 15 has a path but no picture behind it, and that absence is what is expected.
        // Bundling a picture there makes this branch and the check after the loop fail.
        if (id == 15) {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(QImage(path).isNull());
        } else {
            expectPicture(path);
        }
    }
    // Guards against an empty pass: if themeImagePath() gave empty paths throughout, the loop
    // would skip everything and check nothing.
    EXPECT_GT(named, 40);
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/sharedWidgets/handup.png")));
}

// Every picture the client's code names by a literal path is in the bundle: a missing one is a blank
// button or tile. The hand-up picture's absence is the theme's own (above).
TEST_F(Bundles, EveryPictureTheCodeNamesExists)
{
    // Matches quoted literals with or without the slash after the colon and captures the part
    // behind it, so both spellings yield "coreUi/x.png". A pattern such as "explode%1.png" does
    // not match, because % is outside the character class; numbered and assembled names are
    // covered by NamedPicturesExist.
    const QRegularExpression literal(
        QStringLiteral("\":/?((?:sharedWidgets|coreUi)/[A-Za-z0-9_./-]+\\.(?:png|jpg|gif))\""));
    QStringList missing;
    int named = 0;
    for (const char* folder : { "/ui", "/app" }) {
        QDirIterator files(QStringLiteral(PALVEK_SOURCE_DIR) + QLatin1String(folder),
            { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // A file that cannot be read stops the test, since its picture names would otherwise
            // go unchecked.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            auto it = literal.globalMatch(QString::fromUtf8(file.readAll()));
            while (it.hasNext()) {
                const QString path = QStringLiteral(":") + it.next().captured(1);
                // Counts mentions, not distinct pictures, so the threshold below is about how
                // often the sources name one.
                ++named;
                if (path != QLatin1String(":sharedWidgets/handup.png") && QImage(path).isNull())
                    missing << path + QStringLiteral(" (") + file.fileName().section(QLatin1Char('/'), -2) + ')';
            }
        }
    }
    EXPECT_GT(named, 200); // the scan did read the sources
    // A picture named twice in one file gives the same entry twice; one named in two files keeps
    // an entry for each.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST_F(Bundles, ThemeBackgroundsExist)
{
    for (int i = 0; i < g_themeCount; ++i) {
        const QString path = themeDefinition(i).backgroundPath;
        // A theme may have no background picture, in which case its path is empty.
        if (!path.isEmpty())
            expectPicture(path);
    }
}

TEST_F(Bundles, EveryImageOfTheStyleSheetsExists)
{
    const QStringList sheets = { g_mainWindowStyleSheet, g_treeBranchArrowsStyle, g_treeBranchArrowsWhiteStyle,
        g_checkBoxStyle, themeStyleSheet(39) };
    // Captures everything between the parentheses, so url(:/coreUi/a.png) gives ":/coreUi/a.png".
    // Quotes inside the parentheses would be captured too and make the lookup fail, so the sheets
    // have to write their paths bare.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    int found = 0;
    for (const QString& sheet : sheets) {
        auto it = url.globalMatch(sheet);
        while (it.hasNext()) {
            expectPicture(it.next().captured(1).trimmed());
            ++found;
        }
    }
    // An exact count of url() mentions, repeats included. Adding or removing an image in one of
    // these sheets means changing this number.
    EXPECT_EQ(found, 11);
}

TEST_F(Bundles, NamedPicturesExist)
{
    for (const char* path : kNamedPictures)
        expectPicture(QLatin1Char(':') + QString::fromLatin1(path));
    for (const char* name : kNotesIcons)
        expectPicture(g_notesResourcePrefix + QString::fromLatin1(name));
    // The number is padded to two digits with a zero, so 1 asks for "explode01.png" and 14 for
    // "explode14.png".
    for (int i = 1; i <= 14; ++i)
        expectPicture(QStringLiteral(":sharedWidgets/explode%1.png").arg(i, 2, 10, QLatin1Char('0')));
    // The grey variants are built from their stem, for example ":coreUi/arrow_up_grey.png"; the
    // black ones are listed in kNamedPictures.
    for (const char* kind : { "arrow_up", "arrow_down", "check_box_checked", "check_box_unchecked",
             "radio_button_checked", "radio_button_unchecked" })
        expectPicture(QStringLiteral(":coreUi/%1_grey.png").arg(QString::fromLatin1(kind)));
}

TEST_F(Bundles, PicturesHaveTheSizesTheirNamesPromise)
{
    // A picture that fails to load has size 0 x 0, so these comparisons also catch a missing file.
    EXPECT_EQ(QImage(QStringLiteral(":sharedWidgets/blank50x16.png")).size(), QSize(50, 16));
    EXPECT_EQ(QImage(QStringLiteral(":sharedWidgets/userGray55.png")).size(), QSize(55, 55));
    EXPECT_EQ(QImage(QStringLiteral(":sharedWidgets/images/logo/PalvekLogo_32px.png")).size(), QSize(32, 32));
    EXPECT_EQ(QImage(QStringLiteral(":sharedWidgets/images/logo/PalvekLogo_128px.png")).size(), QSize(128, 128));
    EXPECT_EQ(QImage(QStringLiteral(":sharedWidgets/Palvek64.png")).size(), QSize(64, 64));
    // The "18pt" in this name is taken as 18 pixels.
    EXPECT_EQ(QImage(QStringLiteral(":sharedWidgets/ic_chevron_right_18pt.png")).size(), QSize(18, 18));
}

// The company's logos (the sign-on header's white one, the light rooms' black one and the About box's) carry
// the name beside the mark as letters: separate strokes of ascender height, not one plain bar.
TEST_F(Bundles, TheLogosSpellTheNameBesideTheMark)
{
    for (const char* path : { ":/sharedWidgets/images/logo/ostrelLogoWhite.png",
             ":/sharedWidgets/images/logo/ostrelLogoBlack.png", ":/sharedWidgets/images/logo/ostrelLogo.png" }) {
        // One common format gives every logo an alpha channel, however it was stored. An image
        // without transparency becomes opaque everywhere and then counts as a single run below.
        const QImage logo = QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
        // The pixel loop relies on these dimensions, so a wrong size stops the test here.
        ASSERT_EQ(logo.size(), QSize(120, 40)) << path;
        // The name lies right of the 40 px mark.
        int runs = 0;
        bool inInk = false;
        // top starts below the last row and bottom above the first, so the first inked pixel sets
        // both. With no ink at all, bottom - top is -1 - 40 = -41 and the height check fails.
        int top = logo.height();
        int bottom = -1;
        // Starts two pixels beyond the mark, so that its edge is not counted as a letter.
        for (int x = 42; x < logo.width(); ++x) {
            bool ink = false;
            for (int y = 0; y < logo.height(); ++y) {
                // Opacity is tested and not colour, so the white and the black logo pass by the
                // same rule. The threshold of about half leaves out the faint pixels of smoothed
                // edges.
                if (qAlpha(logo.pixel(x, y)) > 128) {
                    ink = true;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            // A run starts where an inked column follows a blank one: blank, ink, ink, blank, ink
            // makes two. Letters that touch share a run, and a plain bar would make just one.
            runs += ink && !inInk ? 1 : 0;
            inInk = ink;
        }
        // "ostrel": at least four letter groups apart, and the t and l reach above the other letters.
        EXPECT_GE(runs, 4) << path;
        // The difference of the outermost inked rows must be 18, which means that the ink spans at
        // least 19 rows.
        EXPECT_GE(bottom - top, 18) << path;
    }
}

TEST_F(Bundles, BrandFontsCarryTheirFamilyNames)
{
    for (const char* path :
        { ":/sharedWidgets/fonts/OstrelSimplified_Rg.ttf", ":/sharedWidgets/fonts/OstrelSimplified_Lt.ttf" })
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(path))) << path;
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/sharedWidgets/fonts/LICENSE-DejaVu.txt")));
    // The family names have to match the constants exactly, because fonts are requested by these
    // names; the list is printed on failure to show what was registered instead.
    const QStringList families = QFontDatabase().families();
    EXPECT_TRUE(families.contains(g_brandFontFamily)) << families.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(families.contains(g_brandLightFontFamily));
    // QFontInfo reports the font that Qt really picked. QFont::family() would repeat the requested
    // name even after a silent substitution, so it could not reveal a missing font.
    EXPECT_EQ(QFontInfo(sharedLightFont12pt()).family(), g_brandLightFontFamily);
    EXPECT_EQ(QFontInfo(QFont(g_brandFontFamily, 16)).family(), g_brandFontFamily);
}

TEST(Sounds, FourShortPcmTones)
{
    for (const char* name : { "mychat.wav", "applause.wav", "roomEnter.wav", "online.wav" }) {
        // The path macro is joined to the text by the compiler, so it has to expand to a string
        // literal.
        QFile f(QStringLiteral(PALVEK_SOURCE_DIR "/resources/sounds/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray wav = f.readAll();
        // 44 bytes is the length of a plain WAV header: 12 for RIFF, 24 for the format chunk and 8
        // for the data chunk's head. The fixed offsets below need all of them, hence the ASSERT.
        ASSERT_GE(wav.size(), 44) << name;
        EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
        EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // WAV numbers are little-endian; the conversion makes the check work on hosts of either
        // byte order. Format tag 1 stands for uncompressed PCM.
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1) << "PCM";
        const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
        const quint32 data = qFromLittleEndian<quint32>(wav.constData() + 40);
        // Finding "data" at offset 36 means that the format chunk has its 16-byte form and that no
        // other chunk lies between the two.
        EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
        // The samples must run exactly to the end of the file, so trailing chunks or a truncated
        // file fail.
        EXPECT_EQ(data + 44, quint32(wav.size())) << name;
        // Assumes two bytes per sampling step, as in 16-bit mono: 16000 bytes at 8000 Hz last one
        // second. A rate of 0 gives no finite length and fails the limits below.
        const double seconds = double(data) / (rate * 2);
        EXPECT_GT(seconds, 0.1) << name;
        EXPECT_LT(seconds, 2.0) << name;
    }
}

} // namespace
