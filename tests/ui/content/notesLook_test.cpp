// The shared notes at both scales: the editor's view with its format tool bar, a watcher's view while
// another user edits (with the editor's selection, and with its cursor), the read-only view with the
// reduced tool bar, and the open Bullets menu. Saved as
// PNG files to look at, with every label and button text shown whole.
#include "base/globals.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "ui/content/notesWidget.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Builds the whole permission set from zero on each call, so a later grant replaces the earlier
// one instead of adding to it. Bits count from the high end of each byte: id 10 lands in byte 1 as
// 0x80 >> 2, which is 0x20. The 16 bytes hold ids 0 to 127.
void grant(RoomApi& room, std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission p : ids) {
        const int id = int(p);
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// Positions the pictures rely on: "Weekly plan" fills 0 to 11, its paragraph break sits at 11, and
// "Ship" therefore covers 12 to 16. Changing the first two texts moves the selection and cursors
// set further down.
void fill(NotesWidget& notes)
{
    QTextCursor c(notes.editor()->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Weekly plan"), bold);
    c.insertBlock();
    // The explicit empty format ends the bold, which the new paragraph would otherwise carry on
    // from the heading.
    c.insertText(QStringLiteral("Ship the notes editor"), QTextCharFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(3);
    c.createList(numbers);
    // A block inserted inside a list inherits its block format, so the next text becomes the
    // second numbered item.
    c.insertBlock();
    c.insertText(QStringLiteral("Review the tables"));
    // A default block format carries no list, which puts the last paragraph outside the numbering.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("Everybody sees the text, the cursor and the selection as it changes."));
    notes.setPageNumbers(2, 5);
}

TEST(NotesLook, OwnerWatcherReadOnlyAndTheBulletsMenu)
{
    testsupport::runAtBothScales([] {
        gProductName = QStringLiteral("Palvek");
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        RecordingRoomApi room(1000);
        // The role matters beside the permission bits: a plain participant would not be allowed to
        // edit even with the Notes permission.
        room.setMeetingRole(MeetingRolePresenter);
        // Makes a new widget for each picture, so no state passes from one to the next. The state
        // callback runs after the text is in and before the window is shown. A failed ASSERT in
        // here leaves only this lambda, and the remaining pictures are still taken.
        auto picture = [&](const QString& name, const std::function<void(NotesWidget&)>& state, bool labelled) {
            NotesWidget notes(&room, nullptr);
            notes.setLocalNameSource([] { return QStringLiteral("Cara Test"); });
            notes.applyPermissions();
            notes.applyScaleFactor(s);
            fill(notes);
            state(notes);
            notes.resize(int(760 * s), int(360 * s));
            notes.show();
            QApplication::processEvents();
            const QImage shot = testsupport::savedPicture(&notes, name);
            ASSERT_FALSE(shot.isNull()) << name.toStdString();
            if (labelled)
                testsupport::expectTextsShown(&notes, shot);
            // The menu bar's entries and the document's text are drawn.
            const QRect bar = testsupport::inWindow(notes.menuBar(), &notes);
            EXPECT_GE(testsupport::pixelsStandingOut(shot, bar, Qt::white, 3.0), 40) << name.toStdString();
            const QRect text = testsupport::inWindow(notes.editor()->viewport(), &notes);
            EXPECT_GE(testsupport::pixelsStandingOut(shot, text, Qt::white, 3.0), 200) << name.toStdString();
        };
        grant(room,
            { RoomPermission::Notes, RoomPermission::Print, RoomPermission::Export, RoomPermission::NavigateContent });
        picture(
            QStringLiteral("notes.owner"),
            [](NotesWidget& n) {
                n.takeEdit();
                EXPECT_EQ(n.takeEditAction()->firstButton()->toolTip(), "I'm editing this note");
            },
            true);
        picture(
            QStringLiteral("notes.watcher"),
            [](NotesWidget& n) {
                // 2002 differs from the room's local user 1000, so this view becomes a watcher's.
                n.setEditOwner(2002, QStringLiteral("Dev Test"));
                QTextCursor c = n.editor()->textCursor();
                // Anchor 12 and end 16 select "Ship", the first word of the first list item.
                c.setPosition(12);
                c.setPosition(16, QTextCursor::KeepAnchor);
                n.editor()->setTextCursor(c);
                EXPECT_TRUE(n.editor()->isReadOnly());
            },
            true);
        // The editor's cursor as the watcher sees it, between two words.
        picture(
            QStringLiteral("notes.watcherCursor"),
            [](NotesWidget& n) {
                n.setEditOwner(2002, QStringLiteral("Dev Test"));
                n.applyRemoteCursor(16);
                EXPECT_TRUE(n.showsEditorCursor());
            },
            true);
        // Without content navigation the paging and closing controls are not there.
        grant(room, { RoomPermission::Print, RoomPermission::Export });
        picture(
            QStringLiteral("notes.readOnly"),
            [](NotesWidget& n) {
                // The window is not shown yet at this point, so isVisible would be false for both
                // bars. isVisibleTo tells which of them would appear with the window.
                EXPECT_TRUE(n.reducedToolBar()->isVisibleTo(&n));
                EXPECT_FALSE(n.formatToolBar()->isVisibleTo(&n));
            },
            false);

        // The Bullets menu open inside a decimal list.
        grant(room, { RoomPermission::Notes, RoomPermission::Print });
        NotesWidget notes(&room, nullptr);
        notes.applyPermissions();
        notes.applyScaleFactor(s);
        fill(notes);
        QTextCursor c = notes.editor()->textCursor();
        // Position 14 lies inside "Ship" and so in the decimal list, which decides the entry that
        // gets the mark.
        c.setPosition(14);
        notes.editor()->setTextCursor(c);
        notes.resize(int(760 * s), int(360 * s));
        notes.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&notes));
        // popup returns at once, where exec would block the test. The position needs a window
        // already on the screen, hence the wait before it.
        notes.bulletsMenu()->popup(notes.mapToGlobal(QPoint(int(60 * s), int(30 * s))));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(notes.bulletsMenu()));
        QApplication::processEvents();
        // The entry at index 4 is the decimal one. Nothing here calls updateBulletMenu, so the
        // mark has to come from moving the cursor or opening the menu.
        EXPECT_FALSE(notes.bulletActions().at(4)->icon().isNull());
        const QImage shot = testsupport::savedPicture(notes.bulletsMenu(), QStringLiteral("notes.bulletsMenu"));
        ASSERT_FALSE(shot.isNull());
        // A menu's background depends on the style, so the ink is measured against the commonest
        // colour of the picture and not against white.
        EXPECT_GE(
            testsupport::pixelsStandingOut(shot, shot.rect(), testsupport::commonest(shot, shot.rect()), 3.0), 200);
        notes.bulletsMenu()->close();
    });
}

} // namespace
