// What a user sees of the foundation's dialogs and widgets, measured on renders at 96 and 144 DPI (a
// real Xvfb each); every render is kept as a PNG under test-artifacts/ to look at.
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/callStatusStrip.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/editTextDialog.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/invitationDetails.h"
#include "ui/foundation/limitedTextEdit.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/styleSheets.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/voipHandshakeDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using testsupport::commonest;
using testsupport::contrast;
using testsupport::inWindow;
using testsupport::luminance;
using testsupport::runAtBothScales;
using testsupport::savedPicture;
using testsupport::saveGrab;

// The pixels of the area that match, their bounding box and count.
struct Found {
    // In the coordinates of the searched image, not of the area. It stays a null rectangle of
    // width 0 when nothing matches, so a minimum-width check then fails as it should.
    QRect box;
    int count = 0;
};

Found find(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& match)
{
    Found found;
    // Clipping keeps pixel() inside the image when a caller's area sticks out of it. An area
    // wholly outside becomes empty, the loops do not run and the count stays 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!match(QColor(image.pixel(x, y))))
                continue;
            ++found.count;
            // Uniting with a null rectangle gives the other one, so the first match needs no
            // special case: matches at (3, 5) and (7, 6) give a box 5 wide and 2 high.
            found.box = found.box.united(QRect(x, y, 1, 1));
        }
    }
    return found;
}

double screenFactor(QWidget* widget)
{
    return uiScaleFactor(widget->screen());
}

// A dialog on the shared frame whose content is one widget.
struct FramedDialog {
    // Must stay declared before layout, whose initialiser calls dialog.mainWidget(): members are
    // built in the order of their declaration. The layout belongs to that main widget, so it goes
    // with the dialog and needs no delete.
    BaseDialog dialog;
    QVBoxLayout* layout = new QVBoxLayout(dialog.mainWidget());
};

} // namespace

TEST(UiLook, TableHeadersAreReadable)
{
    runAtBothScales([] {
        FramedDialog framed;
        framed.dialog.setTitle(QStringLiteral("Participants"));
        auto* table = new QTableWidget(3, 3);
        table->setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Role"), QStringLiteral("Joined") });
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Ann")));
        framed.layout->addWidget(table);
        framed.dialog.show();
        const QImage image = savedPicture(&framed.dialog, QStringLiteral("UiLook.tableHeader"));
        QHeaderView* header = table->horizontalHeader();
        // The header knows its section in its own coordinates, so the corner is mapped to the
        // dialog, whose picture is searched. Trimming the edges keeps the section's border lines
        // out of the colour count.
        const QRect section = QRect(header->mapTo(&framed.dialog, QPoint(header->sectionViewportPosition(0), 0)),
            QSize(header->sectionSize(0), header->height()))
                                  .adjusted(1, 1, -2, -2);
        const QColor background = commonest(image, section);
        EXPECT_GT(luminance(background), 0.5) << background.name().toStdString();
        // The label's pixels stand out from the section: some reach text contrast.
        const Found text = find(image, section, [&](const QColor& c) { return contrast(c, background) >= 4.5; });
        EXPECT_GT(text.count, 10);
    });
}

TEST(UiLook, PlaceholdersAreDimmedNotTyped)
{
    runAtBothScales([] {
        QPointer<EditTextDialog> editDialog
            = new EditTextDialog(nullptr, QStringLiteral("Message"), QStringLiteral("Room message"), QString(), 200, 5);
        editDialog->show();
        QTextEdit* editor = editDialog->editor();
        ASSERT_NE(editor, nullptr);
        const QImage image = savedPicture(editDialog, QStringLiteral("UiLook.placeholderTypeHere"));
        // Two pixels are cut off on each side so that the editor's frame is not taken for ink.
        const QRect area = inWindow(editor, editDialog).adjusted(2, 2, -2, -2);
        const QColor background = commonest(image, area);
        // The threshold is low on purpose: it has to catch even a very faint placeholder, and the
        // band of 3 to 7 below then judges how strong it is.
        const Found ink = find(image, area, [&](const QColor& c) { return contrast(c, background) >= 1.5; });
        ASSERT_GT(ink.count, 10) << "the placeholder is drawn";
        // Darkest pixel: grey, still readable, but clearly not the black of typed text.
        double strongest = 1;
        for (int y = ink.box.top(); y <= ink.box.bottom(); ++y) {
            for (int x = ink.box.left(); x <= ink.box.right(); ++x)
                strongest = std::max(strongest, contrast(QColor(image.pixel(x, y)), background));
        }
        // Black on white would reach 21, so staying below 7 tells the hint from typed text, while
        // the lower bound of 3 keeps it legible.
        EXPECT_LT(strongest, 7.0);
        EXPECT_GE(strongest, 3.0);
        delete editDialog;

        VBasicDialog prompt;
        prompt.setDialogType(VBasicDialog::kTypeTextInput);
        auto* edit = prompt.findChild<QLineEdit*>(QStringLiteral("lineEdit_inputValue"));
        ASSERT_NE(edit, nullptr);
        edit->setPlaceholderText(QStringLiteral("Search rooms"));
        prompt.show();
        savedPicture(&prompt, QStringLiteral("UiLook.placeholderSearch"));
        // QLineEdit paints its hint with the PlaceholderText role and typed text with the Text
        // role, so dimming the one must leave the other black.
        EXPECT_EQ(edit->palette().color(QPalette::PlaceholderText), g_placeholderColour);
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
    });
}

TEST(UiLook, KeyboardFocusAndTheQuieterAnswerShow)
{
    runAtBothScales([] {
        QPointer<VDialog> dialog = new VDialog(
            nullptr, nullptr, QStringLiteral("Palvek"), QStringLiteral("Leave the room?"), nullptr, false, true);
        // A widget has the keyboard focus only while its window is the active one; without this
        // the hasFocus() check below could fail although setFocus() was called.
        QApplication::setActiveWindow(dialog);
        QPushButton* ok = dialog->okButton();
        QPushButton* cancel = dialog->cancelButton();
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        ok->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(ok->hasFocus());
        const QImage focused = savedPicture(dialog, QStringLiteral("UiLook.focusOnOk"));
        // Cut from the picture in which OK has the focus. The same rectangle is cut again once
        // Cancel has it, so a difference between the two comes from the button's own drawing.
        const QImage okFocused = focused.copy(inWindow(ok, dialog));
        cancel->setFocus();
        QCoreApplication::processEvents();
        const QImage image = savedPicture(dialog, QStringLiteral("UiLook.focusOnCancel"));
        const QImage okUnfocused = image.copy(inWindow(ok, dialog));
        EXPECT_NE(okFocused, okUnfocused) << "the focus leaves a mark on the button";
        // Both faces come from the second picture, where OK is without focus. The fill covers more
        // of a button than its text and border do, so the commonest colour is the face.
        const QColor okFace = commonest(image, inWindow(ok, dialog));
        const QColor cancelFace = commonest(image, inWindow(cancel, dialog));
        // An exact match is possible because the face is a flat fill; blended colours occur at the
        // edges of letters and borders.
        EXPECT_EQ(okFace, QColor(0x01, 0xA9, 0x82));
        EXPECT_GT(contrast(okFace, cancelFace), 1.5) << "Cancel is not drawn like OK";
        delete dialog;
    });
}

TEST(UiLook, CallAnswersDifferAndTheMessageKeepsItsSize)
{
    runAtBothScales([] {
        QPointer<VoipHandshakeResponseDialog> dialog
            = new VoipHandshakeResponseDialog(nullptr, 7, QStringLiteral("Ann"), QStringLiteral("Ann is calling you"));
        QLabel* text = nullptr;
        // The label is found by the text it shows, so the message must reach the label unchanged;
        // a dialog that altered it would stop at the null check below.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("Ann is calling you"))
                text = label;
        }
        ASSERT_NE(text, nullptr);
        const QImage image = savedPicture(dialog, QStringLiteral("UiLook.callAnswer"));
        // QFontInfo describes the font really in use, whereas QFont would repeat what was asked
        // for.
        EXPECT_EQ(QFontInfo(text->font()).pointSize(), 16);
        // A label lower than one line of its font would cut the message off.
        EXPECT_GE(text->height(), QFontMetrics(text->font()).height());
        QPushButton* accept = nullptr;
        QPushButton* reject = nullptr;
        // The buttons are told apart by their captions, so a change of wording in the dialog has
        // to be repeated here.
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Accept call"))
                accept = b;
            else if (b->text() == QStringLiteral("Reject call"))
                reject = b;
        }
        ASSERT_TRUE(accept && reject);
        EXPECT_GT(
            contrast(commonest(image, inWindow(accept, dialog)), commonest(image, inWindow(reject, dialog))), 1.5);
        // Drops all connections from the dialog's signals, so nothing it emits while being deleted
        // reaches a receiver.
        dialog->disconnect();
        delete dialog;
    });
}

TEST(UiLook, FramelessDialogsStandOutFromAWhiteWindow)
{
    runAtBothScales([] {
        QPointer<VDialog> dialog
            = new VDialog(nullptr, nullptr, QStringLiteral("Palvek"), QStringLiteral("Saved."), nullptr);
        const QImage image = savedPicture(dialog, QStringLiteral("UiLook.dialogEdge"));
        // Looks at the outermost pixel in the middle of the left side, and below in the middle of
        // the top, well away from the corners. A window without a frame has just this line to part
        // it from a white one behind it.
        EXPECT_GE(contrast(QColor(image.pixel(0, image.height() / 2)), Qt::white), 3.0);
        EXPECT_GE(contrast(QColor(image.pixel(image.width() / 2, 0)), Qt::white), 3.0);
        // The dialog's pictures (the title-bar cross among them) come from the copies made for its scale.
        const QVariant pictureScale = dialog->property("pictureScale");
        if (dialog->scaleFactor() > 1.0) {
            EXPECT_EQ(pictureScale.toString(), QStringLiteral("1.5"));
        } else {
            EXPECT_FALSE(pictureScale.isValid());
        }
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("pushButton_close"));
        ASSERT_NE(close, nullptr);
        // Cutting the button out first makes the ink's box relative to the button, so its width
        // can be compared with the button's.
        const QImage cross = image.copy(inWindow(close, dialog));
        const Found ink = find(cross, cross.rect(), [](const QColor& c) { return contrast(c, Qt::white) > 3.0; });
        // The cross fills the same share of its button at both scales (it is not left at its 96 DPI size).
        EXPECT_GE(ink.box.width(), close->width() / 3) << "cross " << ink.box.width() << " in " << close->width();
        delete dialog;
    });
}

TEST(UiLook, IndicatorsGrowWithTheScale)
{
    runAtBothScales([] {
        FramedDialog framed;
        auto* check = new QCheckBox(QStringLiteral("Remember me"));
        check->setChecked(true);
        auto* radio = new QRadioButton(QStringLiteral("Gallery"));
        radio->setChecked(true);
        framed.layout->addWidget(check);
        framed.layout->addWidget(radio);
        framed.dialog.show();
        const QImage image = savedPicture(&framed.dialog, QStringLiteral("UiLook.indicators"));
        const double s = framed.dialog.scaleFactor();
        // The casts give both list elements one type; a braced list of a QCheckBox pointer and a
        // QRadioButton pointer would not compile in a range-for.
        for (QWidget* button : { static_cast<QWidget*>(check), static_cast<QWidget*>(radio) }) {
            // The indicator is the leftmost 20 pixels (scaled) of the button; its 14-pixel box scales too.
            const QRect r = inWindow(button, &framed.dialog);
            // The strip ends before the label, whose dark letters would otherwise widen the box
            // found. At a factor of 1.5 it is 33 pixels wide and the box must reach 20; at 1 the
            // numbers are 22 and 13.
            const QRect indicator(r.left(), r.top(), qRound(22 * s), r.height());
            const Found box = find(image, indicator, [](const QColor& c) { return contrast(c, Qt::white) > 3.0; });
            EXPECT_GE(box.box.width(), qRound(13 * s)) << button->metaObject()->className();
        }
    });
}

TEST(UiLook, OnlineNoticeHoldsItsWholeText)
{
    runAtBothScales([] {
        // A long name is used so that the text has to wrap in a notice of fixed size.
        QPointer<VDialogFlash> flash = new VDialogFlash(
            QStringLiteral("Palvek"), QStringLiteral("Alexandra Whitfield-Montgomery is now online"));
        auto* label = flash->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        const double s = screenFactor(flash);
        EXPECT_EQ(flash->size(), QSize(qRound(VDialogFlash::kWidth * s), qRound(VDialogFlash::kHeight * s)));
        savedPicture(flash, QStringLiteral("UiLook.onlineNotice"));
        // heightForWidth() is the height the wrapped text needs at the label's present width; more
        // than the label has would cut off the last line.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        // A label tall enough for its text could still reach beyond the notice and be clipped
        // there, so its place is checked too.
        EXPECT_TRUE(flash->rect().contains(label->geometry()));
        delete flash;
    });
}

TEST(UiLook, VideoPopupButtonsSitBelowTheirGroupTitles)
{
    runAtBothScales([] {
        VideoCustomPopup popup(QStringLiteral("Video"), QStringLiteral("Pick a layout"), 0, 0, nullptr);
        popup.show();
        savedPicture(&popup, QStringLiteral("UiLook.videoPopup"));
        const QList<QGroupBox*> groups = popup.findChildren<QGroupBox*>();
        ASSERT_EQ(groups.size(), 2);
        for (QGroupBox* group : groups) {
            const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
            ASSERT_EQ(radios.size(), 3);
            // The title (and the frame line through it) takes the top text line of the box.
            EXPECT_GE(radios.first()->y(), QFontMetrics(group->font()).height()) << group->title().toStdString();
        }
    });
}

TEST(UiLook, CountBadgesHoldThreeDigits)
{
    runAtBothScales([] {
        QWidget host;
        auto* row = new QHBoxLayout(&host);
        const double s = screenFactor(&host);
        auto* alert = new AlertButton;
        alert->setFixedSize(qRound(40 * s), qRound(36 * s));
        auto* vbutton = new VButton;
        vbutton->setFixedSize(qRound(36 * s), qRound(36 * s));
        vbutton->setIcon(QStringLiteral(":sharedWidgets/images/room/chat_v2.png"));
        row->addWidget(alert);
        row->addWidget(vbutton);
        host.show();
        // Three digits are the widest case tried here: the pill has to grow with the text and
        // still stay inside the button.
        alert->setCornerCount(128);
        vbutton->setAlertCount(128);
        const QImage image = savedPicture(&host, QStringLiteral("UiLook.countBadges"));
        const QFont font(QStringLiteral("arial"), 8);
        // Measured in the same small font as the badge, so that the limits below follow the font
        // found on the machine instead of fixed pixel numbers.
        const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("128"));
        for (QWidget* button : { static_cast<QWidget*>(alert), static_cast<QWidget*>(vbutton) }) {
            const CountBadge& badge = button == alert ? alert->cornerBadge() : vbutton->alertBadge();
            // Works out the pill from the badge's own data and the button's bounds, in button
            // coordinates. This is compared first with the text, then with the pixels really
            // drawn.
            const QRect pill = alertPillRect(badge.badgeRect, badge.text, button->rect());
            EXPECT_TRUE(button->rect().contains(pill));
            EXPECT_GE(pill.width(), textWidth + 2);
            EXPECT_GE(pill.height(), QFontMetrics(font).ascent());
            // The red pill as drawn, and the white digits inside it.
            const QRect area = inWindow(button, &host);
            const Found red
                = find(image, area, [](const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; });
            ASSERT_GT(red.count, 0);
            // The computed pill is moved to where the button lies in the picture and widened by
            // one pixel, since smoothing may colour a neighbouring pixel.
            EXPECT_TRUE(pill.translated(area.topLeft()).adjusted(-1, -1, 1, 1).contains(red.box));
            // All three digits show, white on the straight part of the pill, between its round ends.
            const int end = red.box.height() / 3;
            const Found digits = find(image, red.box.adjusted(end, 1, -end, -1),
                [](const QColor& c) { return c.red() > 230 && c.green() > 200 && c.blue() > 200; });
            // Two digits of three would span about two thirds of the text, so asking for three
            // quarters catches a lost digit. For a text 18 wide the limit is 13, and two digits
            // cover about 12.
            EXPECT_GE(digits.box.width(), textWidth * 3 / 4);
        }
    });
}

TEST(UiLook, ApplauseStarsFitTheirSteps)
{
    runAtBothScales([] {
        ApplauseMeter meter;
        // Five rounds of applause light all five stars, so each step can be searched for the same
        // yellow.
        for (int i = 0; i < 5; ++i)
            meter.addApplause();
        meter.resize(meter.sizeHint());
        const QImage image = savedPicture(&meter, QStringLiteral("UiLook.applauseStars"));
        const auto yellow = [](const QColor& c) { return c.red() > 200 && c.green() > 150 && c.blue() < 120; };
        for (int i = 0; i < 5; ++i) {
            // Step i covers the columns 16 * i to 16 * i + 15; the third star, i = 2, has 32 to
            // 47.
            const QRect step(16 * i, 0, 16, image.height());
            const Found star = find(image, step, yellow);
            EXPECT_GT(star.count, 20) << "star " << i + 1;
            // Nothing of it spills over into the next step.
            if (i < 4) {
                // Looks at the first column of the next step. That star is lit as well and its own
                // tip may touch the column, so up to two yellow pixels are let through.
                const Found next = find(image, QRect(16 * (i + 1), 0, 1, image.height()), yellow);
                EXPECT_LT(next.count, 3) << "star " << i + 1;
            }
        }
        EXPECT_LE(image.width(), 80);
    });
}

TEST(UiLook, ConnectingSpinnerTurnsInPlace)
{
    runAtBothScales([] {
        // The theme flag is global, so its value is kept and put back at the end; otherwise later
        // checks in the same process would run on the light theme.
        const bool wasDark = g_themeIsDark;
        g_themeIsDark = false;
        StatusWidget strip;
        strip.resize(400, 300);
        strip.startConnecting();
        strip.show();
        QPoint first;
        for (int turn = 0; turn < 8; ++turn) {
            const QImage image = savedPicture(&strip, QStringLiteral("UiLook.spinner%1").arg(turn));
            auto* label = strip.findChild<QLabel*>();
            // The spinner is drawn above the label, so the search stops at the label's top and its
            // text cannot count as dots.
            const QRect above(0, 0, image.width(), label->y());
            const QColor background = commonest(image, above);
            // The threshold is barely above 1 because faint dots must count too: leaving them out
            // would shift the box as the bright ones go round.
            const Found dots = find(image, above, [&](const QColor& c) { return contrast(c, background) > 1.2; });
            ASSERT_GT(dots.count, 10) << turn;
            if (turn == 0)
                first = dots.box.center();
            // The first picture sets the reference, so slow drift adds up and shows as well. Two
            // pixels allow for rounding when the dots are turned.
            EXPECT_LE((dots.box.center() - first).manhattanLength(), 2) << "turn " << turn;
            // Three ticks between pictures make 21 from the first to the eighth, enough to see the
            // dots in several positions.
            for (int step = 0; step < 3; ++step)
                strip.onTimer();
        }
        g_themeIsDark = wasDark;
    });
}

TEST(UiLook, HelpHintsWrapInsteadOfShrinking)
{
    runAtBothScales([] {
        AudioHelpCustomPopup popup(QStringLiteral("Microphone"),
            QStringLiteral("Click the microphone to talk. Others hear you while it is green; click it again to mute "
                           "yourself."),
            nullptr);
        popup.show();
        savedPicture(&popup, QStringLiteral("UiLook.micHelp"));
        QLabel* text = nullptr;
        // The label is recognised by the start of its text, which is enough to tell it from the
        // title.
        for (QLabel* label : popup.findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Click the microphone")))
                text = label;
        }
        ASSERT_NE(text, nullptr);
        // The size and the height belong together: a smaller font would also make the text fit,
        // and that is the shortcut ruled out here.
        EXPECT_EQ(text->font().pointSize(), 8);
        EXPECT_LE(text->heightForWidth(text->width()), text->height());
    });
}

TEST(UiLook, ToolButtonsWithTextLookLikeButtons)
{
    runAtBothScales([] {
        FramedDialog framed;
        auto* host = new QWidget;
        InvitationDetailsForm form;
        form.setupUi(host);
        form.toolButton_emailSettings->setText(QStringLiteral("Email settings"));
        // Adding the widget to the layout hands host to the dialog, which deletes it together with
        // the form's buttons; form itself merely holds pointers to them.
        framed.layout->addWidget(host);
        framed.dialog.show();
        const QImage image = savedPicture(&framed.dialog, QStringLiteral("UiLook.invitationDetails"));
        for (QToolButton* button : { form.toolButton_copyMessageBody, form.toolButton_emailSettings }) {
            const QRect r = inWindow(button, &framed.dialog);
            // The leftmost pixel at half height lies on the border, which has to stand out from
            // white. The check below wants a tinted face as well, so a bare outline would not
            // pass.
            EXPECT_GE(contrast(QColor(image.pixel(r.left(), r.center().y())), Qt::white), 3.0);
            EXPECT_NE(commonest(image, r), QColor(Qt::white));
        }
    });
}

// ---------------------------------------------------------------------------------------------------------
// Pictures: contrast of the room icons on the themes they are drawn on, crisp copies for larger screens.

namespace {

// Paths are relative to ":/sharedWidgets/". An icon added to light rooms must be listed here to be
// checked, and a name without a picture fails the test by itself.
const char* const kRoomIconsForLightRooms[]
    = { "images/room/micon_v2.png", "images/room/micoff_v2.png", "images/room/speakeron_v2.png",
          "images/room/speakeroff_v2.png", "images/room/cameraon_v2.png", "images/room/cameraoff_v2.png",
          "images/room/cameraPaused.png", "images/room/share_v2.png", "images/room/chat_v2.png",
          "images/room/question_v2.png", "images/room/filetransfer_v2.png", "images/room/content_v2.png",
          "images/room/people_v2.png", "images/room/whiteboard_v2.png", "images/room/call_v2.png",
          "images/room/key_v2.png", "images/room/clap_v2.png", "images/room/record_v2.png", "images/room/hand_v2.png",
          "images/room/toolconfig.png", "open_toolbar.png", "close_toolbar.png", "settings_gray.png" };
// Checked against dark themes alone, so an entry in the wrong list is measured on backgrounds it
// is not drawn on.
const char* const kRoomIconsForDarkRooms[] = { "images/room/chat_white.png", "images/room/question_white.png",
    "images/room/content_white.png", "images/room/people_white.png", "images/room/whiteboard_white.png",
    "images/room/call_v2_white.png", "images/room/key_white.png", "images/room/clap_v2_white.png",
    "images/room/record_white.png", "images/room/hand.png", "images/room/toolconfig_white.png",
    "open_toolbar_white.png", "close_toolbar_white.png", "settings_white.png", "images/help_white.png",
    "images/addContact_white.png", "images/addRoom_white.png", "videoLayoutGallery_white.png",
    "videoLayoutSpeaker_white.png", "videoLayoutPin_white.png", "videoPosCenter_white.png", "videoPosLeft_white.png",
    "videoPosPopOut_white.png", "pause_white.png", "play_arrow_white.png", "camera_snap_white.png",
    "pic_in_pic_white.png", "pinned_white.png", "unpinned_white.png", "send_white.png" };

// The colour of a picture's strokes: the mean of its (nearly) opaque pixels.
QColor ink(const QImage& picture)
{
    // One known format with an alpha channel, whatever the file holds, so the test for opaque
    // pixels works alike for all pictures.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Smoothed edges are partly transparent, and their stored colour says little about how
            // the stroke looks, so pixels below 230 of 255 are left out.
            if (c.alpha() < 230)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    // A picture without a single opaque pixel gives an invalid colour instead of a division by
    // zero, and the caller asserts on that.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The theme colours of light (or dark) rooms, and the green of a switched-on button laid over each.
// Pictures that never sit on a switched-on button: the off states and the plain tool buttons.
bool drawnOnGreen(const QString& name)
{
    // Matches parts of names: "micoff_v2.png" contains "off_v2" and "open_toolbar_white.png"
    // contains "_toolbar", so both are measured on the plain theme colour. A new icon counts as
    // drawn on green unless one of these parts occurs in its name.
    for (const char* part : { "off_v2", "settings_", "help_", "addContact", "addRoom", "toolconfig", "_toolbar" }) {
        if (name.contains(QLatin1String(part)))
            return false;
    }
    return true;
}

// Gives one colour for each theme of the wanted darkness, or two when the green is wanted as well,
// so five themes make five or ten backgrounds.
QList<QColor> roomBackgrounds(bool dark, bool withGreen)
{
    QList<QColor> colours;
    for (int i = 0; i < g_themeCount; ++i) {
        const ThemeDefinition theme = themeDefinition(i);
        if (theme.dark != dark)
            continue;
        colours << theme.color;
        if (!withGreen)
            continue;
        // The share of the green laid over the theme, about 0.71. On a white theme red and blue
        // become 255 * (1 - a) = 75 and green 176 * a + 75 = 199, which gives (75, 199, 75).
        const double a = 180 / 255.0;
        colours << QColor(int(std::lround(theme.color.red() * (1 - a))),
            int(std::lround(176 * a + theme.color.green() * (1 - a))), int(std::lround(theme.color.blue() * (1 - a))));
    }
    return colours;
}

} // namespace

TEST(UiLookPictures, RoomIconsReachThreeToOneOnTheirRooms)
{
    // Has to come before the first ":/" path is read, because the pictures are Qt resources.
    initFoundationResources();
    for (bool dark : { false, true }) {
        // The two arrays differ in length and therefore in type, so both are copied into a QList
        // to give the conditional one type to loop over.
        for (const char* name : dark
                ? QList<const char*>(std::begin(kRoomIconsForDarkRooms), std::end(kRoomIconsForDarkRooms))
                : QList<const char*>(std::begin(kRoomIconsForLightRooms), std::end(kRoomIconsForLightRooms))) {
            const QImage picture(QStringLiteral(":/sharedWidgets/") + QString::fromLatin1(name));
            ASSERT_FALSE(picture.isNull()) << name;
            const QColor colour = ink(picture);
            ASSERT_TRUE(colour.isValid()) << name;
            const QList<QColor> backgrounds = roomBackgrounds(dark, drawnOnGreen(QString::fromLatin1(name)));
            // Guards the loop below, which would pass without a single check if no theme matched.
            ASSERT_GE(backgrounds.size(), 5);
            for (const QColor& background : backgrounds)
                EXPECT_GE(contrast(colour, background), 3.0)
                    << name << " " << colour.name().toStdString() << " on " << background.name().toStdString();
        }
    }
}

TEST(UiLookPictures, EveryIconHasCrispCopiesForLargerScreens)
{
    initFoundationResources();
    // Reads the list from the source tree, so an icon added there is checked without a change to
    // this test. The macro must be a string literal, as it is joined to the path at compile time.
    QFile list(QStringLiteral(PALVEK_SOURCE_DIR "/resources/sharedWidgets.qrc"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString qrc = QString::fromUtf8(list.readAll());
    int icons = 0;
    for (const QString& line : qrc.split(QLatin1Char('\n'))) {
        // A picture listed under another name is reached by that name.
        static const QRegularExpression entry(QStringLiteral("<file(?: alias=\"([^\"]+)\")?>([^<]+)</file>"));
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        // Group 1 is the alias and empty without one; group 2 is the file's path. One match is
        // taken from a line, so the list needs its entries on separate lines.
        const QString path = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        // The enlarged copies are listed in the same file; without this the test would ask for
        // copies of the copies.
        if (!path.endsWith(QLatin1String(".png")) || path.contains(QLatin1String("_1.5x"))
            || path.contains(QLatin1String("_2x")))
            continue;
        const QString file = QStringLiteral(":/") + path;
        const QSize size = QImage(file).size();
        // Icons are told from larger pictures by size: anything longer than 128 pixels on a side
        // is not required to have copies.
        if (std::max(size.width(), size.height()) > 128)
            continue;
        ++icons;
        for (double factor : { 1.5, 2.0 }) {
            const QString copy = pictureFileForScale(file, factor);
            // Getting the same path back means that no copy was found for this factor.
            ASSERT_NE(copy, file) << path.toStdString();
            // The copy must have exactly the scaled size, so an icon of 32 x 32 needs one of 48 x
            // 48 and one of 64 x 64.
            EXPECT_EQ(QImage(copy).size(), size * factor) << copy.toStdString();
        }
        EXPECT_EQ(pictureFileForScale(file, 1.0), file);
        // A factor between two copies is served by the larger one, so the picture is shrunk and
        // not enlarged.
        EXPECT_EQ(pictureFileForScale(file, 1.25), pictureFileForScale(file, 1.5));
    }
    // Shows that the list was really parsed; with an expression that matched nothing, the loop
    // would have passed unnoticed.
    EXPECT_GT(icons, 100);
    // Scaling for 1.5 gives the crisp copy itself, not an enlarged 1x picture.
    const QString chat = QStringLiteral(":/sharedWidgets/images/room/chat_v2.png");
    // An empty QSize asks for the picture's own size. Both sides are brought to one format because
    // images in different formats compare as unequal even with the same pixels.
    EXPECT_EQ(scaledPixmap(chat, QSize(), 1.5).toImage().convertToFormat(QImage::Format_ARGB32),
        QImage(pictureFileForScale(chat, 1.5)).convertToFormat(QImage::Format_ARGB32));
    // The size is given unscaled and multiplied by the factor: 24 * 1.5 = 36.
    EXPECT_EQ(scaledPixmap(chat, QSize(24, 24), 1.5).size(), QSize(36, 36));
    // An icon made with its copies draws a scaled icon size from the copy, not from the small picture.
    const QIcon icon = crispIcon(chat);
    EXPECT_EQ(icon.availableSizes(), (QList<QSize> { QSize(32, 32), QSize(48, 48), QSize(64, 64) }));
    EXPECT_EQ(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32),
        QImage(pictureFileForScale(chat, 1.5)).convertToFormat(QImage::Format_ARGB32));
    // A file without copies is scaled as before.
    EXPECT_EQ(pictureFileForScale(QStringLiteral(":/sharedWidgets/backgroundImages/ostrel_globe.jpg"), 2.0),
        QStringLiteral(":/sharedWidgets/backgroundImages/ostrel_globe.jpg"));
}

TEST(UiLookPictures, GameSpritesFillTheirHitCircles)
{
    initFoundationResources();
    // Balls and bonuses hit within 24 pixels of their centre and are drawn from (x - 24, y - 24).
    for (const char* name : { "greenball.png", "red_ball.png", "blue_ball.png", "earth.png", "explode01.png" })
        EXPECT_EQ(QImage(QStringLiteral(":/sharedWidgets/") + QString::fromLatin1(name)).size(), QSize(48, 48)) << name;
    // The applause meter's five stars, 16 pixels apart in 80.
    EXPECT_EQ(QImage(QStringLiteral(":/sharedWidgets/starOn.png")).size(), QSize(16, 16));
    EXPECT_EQ(QImage(QStringLiteral(":/sharedWidgets/starOff.png")).size(), QSize(16, 16));
}

// The room icons on the dark, white and blue themes at both scales, drawn as the room's buttons draw
// them, to look at.
TEST(UiLookPictures, IconSheetOnTheThemes)
{
    runAtBothScales([] {
        initFoundationResources();
        // Indices into the theme table, so a change of its order would change which themes are
        // drawn and the names of the saved pictures.
        for (const int themeIndex : { 2, 3, 0 }) {
            const ThemeDefinition theme = themeDefinition(themeIndex);
            QWidget sheet;
            const double s = screenFactor(&sheet);
            // At a factor of 1.5 a cell is 48 pixels and the icon in it 36, which leaves 6 on each
            // side.
            const int cell = qRound(32 * s);
            // Arrays of different lengths decay to pointers in the conditional, so the length is
            // lost and count has to be chosen separately by the same condition.
            const auto& names = theme.dark ? kRoomIconsForDarkRooms : kRoomIconsForLightRooms;
            const int count
                = theme.dark ? int(std::size(kRoomIconsForDarkRooms)) : int(std::size(kRoomIconsForLightRooms));
            QImage image(cell * count, cell, QImage::Format_RGB32);
            image.fill(theme.color);
            {
                // The block ends the painter before the image is turned into a pixmap; an image
                // should not be read while a painter is still active on it.
                QPainter painter(&image);
                for (int i = 0; i < count; ++i) {
                    const QPixmap icon = scaledPixmap(
                        QStringLiteral(":/sharedWidgets/") + QString::fromLatin1(names[i]), QSize(24, 24), s);
                    painter.drawPixmap(i * cell + (cell - icon.width()) / 2, (cell - icon.height()) / 2, icon);
                }
            }
            QLabel label;
            label.setPixmap(QPixmap::fromImage(image));
            // Fixed to the size of the sheet, so the grab holds all the cells pixel for pixel,
            // without margins or clipping.
            label.setFixedSize(image.size());
            EXPECT_FALSE(saveGrab(&label, QStringLiteral("UiLook.icons.theme%1").arg(themeIndex)).isEmpty());
        }
    });
}
