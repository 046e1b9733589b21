// The room key row of the presence pane driven with real events: keys entered by Return and by the
// enter-room button, quick keys asked for the selected room, an expiring key, the favourite-rooms
// option, room capacities and the room tile view's arithmetic; grabs of the key row at both scales.
#include "presenceFixture.h"
#include "servers/mgrRoomKeyLists.h"
#include "servers/mgrRoomKeys.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/modelTestSupport.h"
#include "ui/presence/roomListView.h"
#include "ui/rooms/roomTreeWidget.h"

#include "base/guid.h"
#include "base/vutil.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

namespace {

using modeltest::permissionBytes;
using modeltest::roomListWire;
using modeltest::WireRoom;

constexpr uint64_t kKeyRoom = 7001; // grants permission 7
// Its list grants 6 and 8, the neighbours of 7, so a permission test that is off by one would
// wrongly accept this room.
constexpr uint64_t kPlainRoom = 7002;
constexpr uint64_t kFavouriteRoom = 7003;

// A model signed on as far as the senders go: a session GUID, user 2002.
class SignedModel : public PaneModel {
public:
    SignedModel()
    {
        // One byte other than zero is enough to make the session GUID count as set.
        m_sessionGuid.bytes[0] = 1;
        setOwnId(2002);
    }
};

// One request as it left the client, after the session GUID, the user id and the 16-bit field.
struct SentRequest {
    // The opcode stays 0 and the body null when nothing was sent. Otherwise the body's read
    // position is just behind the header, so a test reads the payload from its first field.
    uint16_t opcode = 0;
    uint16_t tag = 0;
    std::unique_ptr<ObjMsg> body;
};

// Messages left open by the sign-on (a declined contact request, ...) are closed first.
void closeOpenDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<BaseDialog*>(w) && w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture for the key row with a signed-on model that records requests and no server behind it. A
// test builds the pane, selects a room by a real click, runs an action through messageOf to catch
// its message, and reads the request back with lastSent.
class RoomKeysTest : public PresenceTest {
protected:
    // Builds model, host and pane in the order of their references, then signs on, delivers the
    // rooms and shows the pane, because real mouse clicks need a laid-out window. An ASSERT that
    // fails in here leaves this helper but not the calling test.
    void makePane(bool withFavourite = false)
    {
        model = std::make_unique<SignedModel>();
        host = std::make_unique<RecordingPresenceHost>(*model);
        pane = std::make_unique<PresenceWidget>(*host);
        model->pane = pane.get();
        pane->onLogonOK();
        deliverRooms(withFavourite);
        pane->resize(400, 500);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        pane->onRoomsTab();
        // Comes last so that the tests see just their own requests and none from the set-up.
        model->sent.clear();
    }
    // Sends the complete list of three rooms each time; the favourite mark of the third is the one
    // thing that varies. Tests call it again later to add or remove the favourite under a running
    // pane.
    void deliverRooms(bool withFavourite)
    {
        model->deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE,
            roomListWire({},
                { WireRoom { kKeyRoom, QStringLiteral("Key Room"), 0, 0, 0, QString(), false, permissionBytes({ 7 }) },
                    WireRoom { kPlainRoom, QStringLiteral("Plain Room"), 0, 0, 0, QString(), false,
                        permissionBytes({ 6, 8 }) },
                    WireRoom { kFavouriteRoom, QStringLiteral("Standup"), 0, 0, 0, QString(), withFavourite } }));
    }
    // Clicks the room's row in the rooms tab.
    void selectRoom(uint64_t roomId)
    {
        QTreeView* tree = pane->roomsTab()->treeView();
        const QModelIndex index = model->findRoomIndex(roomId);
        ASSERT_TRUE(index.isValid());
        // The row has to be inside the viewport, since the click below goes to the centre of its
        // visible rectangle.
        tree->scrollTo(index);
        // Sent to the viewport and not to the tree, because visualRect gives viewport coordinates
        // and the viewport is what receives mouse events.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
        ASSERT_EQ(pane->roomsTab()->selectedRoomId(), roomId);
    }
    // Runs the action; the message it showed (answered with OK), or empty when it showed none.
    QString messageOf(const std::function<void()>& action, Qt::Alignment* alignment = nullptr)
    {
        // Any dialog still open would be taken for the message of this action.
        closeOpenDialogs();
        QString text;
        ModalAnswerer answerer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<VDialog>()); },
            [&](QWidget* w) {
                auto* dialog = static_cast<VDialog*>(w);
                text = dialog->text();
                bool titled = false;
                // The title is not exposed by name, so it is looked for as a visible label holding
                // the product name.
                for (const QLabel* label : dialog->findChildren<QLabel*>())
                    titled = titled || (label->isVisible() && label->text() == gProductName);
                EXPECT_TRUE(titled) << "titled with the product name";
                // A notice offers OK alone; the cancel button may be absent or hidden.
                EXPECT_FALSE(dialog->cancelButton() && dialog->cancelButton()->isVisible());
                EXPECT_EQ(dialog->parentWidget(), pane.get());
                if (alignment)
                    *alignment = dialog->messageLabel()->alignment();
                QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            });
        action();
        // Counts as no message unless one can still be found when the action returns. This relies
        // on messages that open without blocking the caller, and it spares the tests without a
        // message from waiting for a timeout.
        if (!ModalAnswerer::findTopLevel<VDialog>())
            return QString();
        // The answerer works from the event loop, so the text is filled in during this wait and
        // not before.
        EXPECT_TRUE(runUntil([&] { return answerer.answered(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return text;
    }
    QList<uint16_t> sentOpcodes() const { return model->sentOpcodes(); }
    SentRequest lastSent() const
    {
        SentRequest r;
        // Returns the empty record, with a null body, when nothing has been sent; callers check
        // the list of opcodes first.
        if (model->sent.isEmpty())
            return r;
        r.opcode = model->sent.last().first;
        r.body.reset(testsupport::receivedMsg(r.opcode, model->sent.last().second));
        // Session and user are read just to move past them. The 16-bit field behind them differs
        // between requests and is kept in tag.
        Guid session;
        uint64_t user = 0;
        r.body->readGuid(session);
        r.body->readU64(user);
        r.body->readU16(r.tag);
        return r;
    }
    void clickEnterRoom() { QTest::mouseClick(pane->enterRoomButton(), Qt::LeftButton); }
};

// Runs one table through both ways a key gets into the field, typing with Return and the rooms tab
// with the button, and checks the message, the exact bytes sent and the state of the row
// afterwards.
TEST_F(RoomKeysTest, KeysGoOutAsRoomGroupKeysOrRoomKeysOrAreRefused)
{
    makePane();
    struct Case {
        const char* name;
        QString typed; // typed, then Return
        QString set; // put in by the rooms tab, then the enter-room button
        uint16_t opcode; // 0: nothing sent
        QString sentKey;
        QString fieldAfter;
        bool buttonAfter;
        const char* message;
    };
    const QString twentyOne = QStringLiteral("K12345678901234567890");
    // Guards the table itself: the refusal case needs a key that is exactly one character over the
    // limit of 20.
    ASSERT_EQ(twentyOne.size(), 21);
    // A key starting with RG in any letter case goes out as a room-group key, which empties the
    // field and leaves the button on. Any other key up to 20 characters goes out as a room key,
    // which stays in the field and turns the button off. A longer one is refused with nothing sent
    // and can be corrected.
    const Case cases[] = {
        { "a room-group key", QStringLiteral("rg12345"), {}, OP_USE_ROOM_GROUP_KEY, QStringLiteral("rg12345"), {}, true,
            nullptr },
        { "the two letters RG alone", QStringLiteral("RG"), {}, OP_USE_ROOM_GROUP_KEY, QStringLiteral("RG"), {}, true,
            nullptr },
        { "blanks around a group key are trimmed", QStringLiteral("  rG-9  "), {}, OP_USE_ROOM_GROUP_KEY,
            QStringLiteral("rG-9"), {}, true, nullptr },
        { "one letter R is a room key", QStringLiteral("R"), {}, OP_ENTER_ROOM_BY_KEY_V2, QStringLiteral("R"),
            QStringLiteral("R"), false, nullptr },
        { "21 characters from the rooms tab", {}, twentyOne, 0, {}, twentyOne, true, "Sorry, that key is not valid." },
        { "20 characters from the rooms tab go out", {}, twentyOne.left(20), OP_ENTER_ROOM_BY_KEY_V2,
            twentyOne.left(20), twentyOne.left(20), false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A room key leaves its text behind and the button off, so both are reset before each
        // case.
        pane->keyField()->clear();
        pane->enterRoomButton()->setEnabled(true);
        model->sent.clear();
        const QString message = messageOf([&] {
            if (!c.typed.isEmpty()) {
                QTest::keyClicks(pane->keyField(), c.typed);
                QTest::keyClick(pane->keyField(), Qt::Key_Return);
            } else {
                // setKeyText accepts more than 20 characters where typing does not, which makes it
                // the way to bring an overlong key as far as the check.
                pane->setKeyText(c.set);
                clickEnterRoom();
            }
        });
        EXPECT_EQ(message, c.message ? QString::fromLatin1(c.message) : QString());
        if (c.opcode == 0) {
            EXPECT_TRUE(model->sent.isEmpty());
        } else {
            ASSERT_EQ(sentOpcodes(), QList<uint16_t>({ c.opcode }));
            SentRequest r = lastSent();
            if (c.opcode == OP_ENTER_ROOM_BY_KEY_V2) {
                // 65535 is the 16-bit field with all bits set; the group key request carries 0 in
                // the same place.
                EXPECT_EQ(r.tag, 65535);
                // Starts at 0 so that the -1 expected below can come from the message alone.
                int32_t window = 0;
                ASSERT_TRUE(r.body->readInt32(window));
                EXPECT_EQ(window, -1);
            } else {
                EXPECT_EQ(r.tag, 0);
            }
            EXPECT_EQ(r.body->readString(), c.sentKey);
            if (c.opcode == OP_ENTER_ROOM_BY_KEY_V2) {
                // The room key request ends with two GUIDs that are present but null. They must
                // still be read, or the check for leftover bytes would fail.
                Guid first;
                Guid second;
                ASSERT_TRUE(r.body->readGuid(first));
                ASSERT_TRUE(r.body->readGuid(second));
                EXPECT_FALSE(first.isNotNull());
                EXPECT_FALSE(second.isNotNull());
            }
            EXPECT_FALSE(r.body->hasMore());
        }
        EXPECT_EQ(pane->keyField()->text(), c.fieldAfter);
        EXPECT_EQ(pane->enterRoomButton()->isEnabled(), c.buttonAfter);
    }
    // Typing stops at 20 characters, also after a longer text from the rooms tab was deleted.
    pane->setKeyText(twentyOne);
    // The overlong text must not leave a wider limit behind: of the 21 characters typed next, the
    // last one is ignored.
    pane->keyField()->clear();
    QTest::keyClicks(pane->keyField(), twentyOne);
    EXPECT_EQ(pane->keyField()->text(), twentyOne.left(20));
}

// The enter-room button has two meanings. With text in the field it sends a key; with an empty
// field it opens the selected room through the rooms tab's goToRoom signal, or asks for a key if
// no room is selected.
TEST_F(RoomKeysTest, AnEmptyFieldEntersTheSelectedRoomOrAsksForAKey)
{
    makePane();
    QSignalSpy goTo(pane->roomsTab(), &RoomTreeWidget::goToRoom);
    EXPECT_EQ(messageOf([&] { clickEnterRoom(); }), QStringLiteral("Please enter a key."));
    EXPECT_TRUE(goTo.isEmpty());

    // Switched off by hand, so that finding it on afterwards proves that the selection did it.
    pane->enterRoomButton()->setEnabled(false);
    selectRoom(kPlainRoom);
    EXPECT_TRUE(pane->enterRoomButton()->isEnabled()) << "a selected room enables the button";
    // Three blanks are trimmed to nothing and so count as an empty field, not as a key.
    QTest::keyClicks(pane->keyField(), QStringLiteral("   "));
    EXPECT_EQ(messageOf([&] { clickEnterRoom(); }), QString());
    ASSERT_EQ(goTo.size(), 1);
    EXPECT_EQ(goTo.first().first().toULongLong(), kPlainRoom);
    // The pane leaves entering the room to the receiver of the signal and sends no request itself.
    EXPECT_TRUE(model->sent.isEmpty());
}

// Walks through the refusals in order, from no room to no selection to no permission, and ends
// with the one request that goes out. Each refusal has its own message and sends nothing.
TEST_F(RoomKeysTest, CreatingAKeyNeedsARoomASelectionAndPermissionSeven)
{
    // No rooms at all.
    model = std::make_unique<SignedModel>();
    // Put together by hand and not with makePane, which would deliver three rooms.
    host = std::make_unique<RecordingPresenceHost>(*model);
    pane = std::make_unique<PresenceWidget>(*host);
    pane->onLogonOK();
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    pane->onRoomsTab();
    EXPECT_EQ(messageOf([&] { QTest::mouseClick(pane->createKeyButton(), Qt::LeftButton); }),
        QStringLiteral("You must first create a room before creating a room Key."));
    EXPECT_TRUE(model->sent.isEmpty());
    // The pane is built on a reference to the host, so it has to go first.
    pane.reset();
    host.reset();

    makePane();
    EXPECT_EQ(messageOf([&] { QTest::mouseClick(pane->createKeyButton(), Qt::LeftButton); }),
        QStringLiteral("Please select a room from the list above and try again."));
    // A room without the right turns the button off; the key creation itself refuses it too.
    selectRoom(kPlainRoom);
    EXPECT_FALSE(pane->createKeyButton()->isEnabled());
    // Called directly, because a disabled button ignores clicks; this reaches the permission check
    // in the method itself.
    EXPECT_EQ(messageOf([&] { pane->onCreateKey(); }),
        QStringLiteral("Sorry, you do not have permission to create keys for that room"));
    EXPECT_TRUE(model->sent.isEmpty());

    selectRoom(kKeyRoom);
    // Changed after the pane was built, so finding "de" in the request shows that the language is
    // taken when the key is asked for.
    model->setLanguage(QStringLiteral("de"));
    EXPECT_EQ(messageOf([&] { QTest::mouseClick(pane->createKeyButton(), Qt::LeftButton); }), QString());
    ASSERT_EQ(sentOpcodes(), QList<uint16_t>({ OP_CREATE_ROOM_KEYS_V2 }));
    SentRequest r = lastSent();
    EXPECT_EQ(r.tag, 0);
    uint64_t room = 0;
    uint8_t kind = 0;
    // Starts at 99 so that the expected 0 must have been read from the message.
    uint16_t count = 99;
    // The payload is room, kind, language and count, in that order; reading it in another order
    // would misread the fields.
    ASSERT_TRUE(r.body->readU64(room));
    ASSERT_TRUE(r.body->readU8(kind));
    EXPECT_EQ(r.body->readString(), QStringLiteral("de"));
    ASSERT_TRUE(r.body->readU16(count));
    EXPECT_EQ(room, kKeyRoom);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(r.body->hasMore());
}

// Expiry compares the field with the key that was shown and clears it on an exact match, so that a
// key typed in the meantime survives.
TEST_F(RoomKeysTest, AnExpiredKeyGoesOnlyWhileTheFieldStillShowsIt)
{
    makePane();
    const uint64_t inAnHour = uint64_t(fileTimeNow() + 3600LL * 10000000);
    struct Case {
        const char* name;
        QString typed; // typed over the shown key; empty: left as it is
        QString after;
    };
    // The last case separates an exact comparison from one that ignores case: "qk-7001" is not
    // "QK-7001", so it is treated as the user's own text.
    const Case cases[] = {
        { "left alone, the key goes", {}, {} },
        { "typed over, the user's key stays", QStringLiteral("MINE"), QStringLiteral("MINE") },
        { "the same key in other letter case stays", QStringLiteral("qk-7001"), QStringLiteral("qk-7001") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pane->showCreatedKey(kKeyRoom, QStringLiteral("QK-7001"), 1, inAnHour);
        ASSERT_EQ(pane->keyField()->text(), QStringLiteral("QK-7001"));
        ASSERT_TRUE(pane->keyTimer().isActive());
        if (!c.typed.isEmpty()) {
            pane->keyField()->setFocus();
            // Ctrl+A selects the shown key, so that the typing replaces it and is not appended.
            QTest::keyClick(pane->keyField(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pane->keyField(), c.typed);
        }
        // The wait of the key, driven: what its timer's timeout runs.
        pane->onKeyTimer();
        EXPECT_EQ(pane->keyField()->text(), c.after);
        EXPECT_EQ(pane->keyText(), c.after);
    }
}

// Turning the filter on without a favourite would leave an empty list, so that is refused with a
// notice. Turning it off has no such condition; otherwise a user whose last favourite is gone
// could not get the rooms back.
TEST_F(RoomKeysTest, TheFavouritesFilterNeedsAFavouriteToTurnOnAndAlwaysTurnsOff)
{
    makePane();
    PVQSettings settings;
    const QString key = QStringLiteral("Settings/showOnlyRoomFavorites");
    QAction* action = pane->favoritesOnlyAction();
    ASSERT_TRUE(action->isCheckable());

    Qt::Alignment alignment;
    // Triggering a checkable action flips its check mark before the pane is told, so a refusal has
    // to take the mark back as well as leave the filter and the stored option alone.
    EXPECT_EQ(messageOf([&] { action->trigger(); }, &alignment),
        QStringLiteral("No favorite rooms in list.  To designate a room as a favorite, right click on the room and "
                       "select \"Add room to favorites\"."));
    // Alignment is a set of flags, so the left bit is tested by itself and the vertical part may
    // be anything.
    EXPECT_TRUE(alignment & Qt::AlignLeft);
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(pane->roomsTab()->favoritesOnly());
    EXPECT_FALSE(settings.value(key, false).toBool());

    deliverRooms(true);
    EXPECT_EQ(messageOf([&] { action->trigger(); }), QString());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(pane->roomsTab()->favoritesOnly());
    // Makes this object take up what the pane wrote through another QSettings object.
    settings.sync();
    EXPECT_TRUE(settings.value(key).toBool());
    QTreeView* tree = pane->roomsTab()->treeView();
    EXPECT_TRUE(tree->isRowHidden(model->findRoomIndex(kKeyRoom).row(), QModelIndex()));
    EXPECT_FALSE(tree->isRowHidden(model->findRoomIndex(kFavouriteRoom).row(), QModelIndex()));

    // The favourite is gone: turning the filter off still works, without a notice.
    deliverRooms(false);
    EXPECT_EQ(messageOf([&] { action->trigger(); }), QString());
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(pane->roomsTab()->favoritesOnly());
    settings.sync();
    // Off is stored as an explicit false and not by removing the key, so the two checks together
    // tell it from the default.
    EXPECT_TRUE(settings.contains(key));
    EXPECT_FALSE(settings.value(key).toBool());
    EXPECT_FALSE(tree->isRowHidden(model->findRoomIndex(kKeyRoom).row(), QModelIndex()));
}

// A capacity is stored per room in 16 signed bits. The test pins down how larger values wrap and
// that an unknown room is not created on the way.
TEST_F(RoomKeysTest, ACapacityIsKeptAsSigned16BitsForAKnownRoomOnly)
{
    makePane();
    pane->onRoomCapacity(9999, 300); // unknown: dropped
    EXPECT_EQ(model->findRoomItem(9999), nullptr);
    pane->onRoomCapacity(kKeyRoom, 300);
    EXPECT_EQ(model->findRoomItem(kKeyRoom)->capacity(), 300);
    EXPECT_EQ(model->roomCapacity(kKeyRoom), 300);
    pane->onRoomCapacity(kKeyRoom, 40000);
    // 40000 does not fit: the largest value is 32767, so it wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(model->findRoomItem(kKeyRoom)->capacity(), int16_t(-25536));
    EXPECT_EQ(model->findRoomItem(kPlainRoom)->capacity(), 0);
}

// A hidden scroll area gets no resize events: they are sent as showing it would, to the area (which
// lays out its viewport) and to the viewport (whose resize reaches the area's resizeEvent).
void resizeHiddenView(RoomListView* view, const QSize& size)
{
    // The order matters: the area handles its event first and lays out the viewport, and the
    // viewport's size is read for the second event after that. The empty QSize stands for the old
    // size.
    view->resize(size);
    QResizeEvent area(view->size(), QSize());
    QCoreApplication::sendEvent(view, &area);
    QResizeEvent viewport(view->viewport()->size(), QSize());
    QCoreApplication::sendEvent(view->viewport(), &viewport);
}

// Checks the layout of the tile view while it is hidden, so each resize is delivered by hand. It
// starts with no tiles, goes on with three tiles at three widths, and ends with selection.
TEST_F(RoomKeysTest, TheTileViewIsHiddenEmptyAndSizesTilesFromItsWidth)
{
    makeOfflinePane();
    RoomListView* view = pane->roomListView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->acceptDrops());
    EXPECT_EQ(view->parentWidget(), pane.get());
    EXPECT_TRUE(view->listPane()->tiles().isEmpty());
    EXPECT_EQ(view->widget(), view->listPane());

    // Without tiles the pane keeps the first tile size.
    resizeHiddenView(view, QSize(1000, 600));
    EXPECT_EQ(view->listPane()->size(), QSize(450, 350));

    struct Case {
        int width;
        QSize tile;
        QList<QPoint> places;
        QSize pane;
    };
    // Tiles start at (40, 80) with gaps of 80. At width 1000 the tile is 380 wide, so the second
    // column is at 40 + 380 + 80 = 500, the next row is at 80 + 266 + 80 = 426, and the pane is 2
    // * 460 = 920 by 2 * 346 = 692. At 600 and 300 the tiles are 200 square with a step of 280,
    // which gives two columns and then one.
    const Case cases[] = {
        { 1000, QSize(380, 266), { QPoint(40, 80), QPoint(500, 80), QPoint(40, 426) }, QSize(920, 692) },
        { 600, QSize(200, 200), { QPoint(40, 80), QPoint(320, 80), QPoint(40, 360) }, QSize(560, 560) },
        { 300, QSize(200, 200), { QPoint(40, 80), QPoint(40, 360), QPoint(40, 640) }, QSize(280, 840) },
    };
    RoomListPane* list = view->listPane();
    // Three tiles fill a row of two and begin another, so both the column step and the row step
    // are visible.
    for (int i = 0; i < 3; ++i)
        list->addTile(new RoomTile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        resizeHiddenView(view, QSize(c.width, 400));
        // The pane is hidden with the view: its own resize handling, driven.
        QResizeEvent paneResize(list->size(), QSize());
        QCoreApplication::sendEvent(list, &paneResize);
        EXPECT_EQ(list->tileSize(), c.tile);
        EXPECT_EQ(list->size(), c.pane);
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(list->tiles()[t]->size(), c.tile);
            EXPECT_EQ(list->tiles()[t]->pos(), c.places[t]);
        }
    }

    // Selection shows a tile's controls only while it is enabled; a press on the view deselects.
    RoomTile* tile = list->tiles().first();
    tile->setSelected(true);
    EXPECT_FALSE(tile->controls()[0]->isHidden());
    tile->setEnabled(false);
    // Selecting again after disabling makes the tile work out its controls anew; a disabled tile
    // must keep them hidden even when selected.
    tile->setSelected(true);
    EXPECT_TRUE(tile->controls()[0]->isHidden());
    // Enabled and selected again, so that the press below has a selection to remove.
    tile->setEnabled(true);
    tile->setSelected(true);
    // The point (5, 5) lies in the margin, since the first tile starts at (40, 80).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A click lands on the viewport, whose presses reach the view's handler.
    QCoreApplication::sendEvent(view->viewport(), &press);
    EXPECT_FALSE(tile->isSelected());
    EXPECT_TRUE(tile->controls()[2]->isHidden());
}

// The main window's part, as the model of this test plays it: a created key goes to the pane.
class KeyAnsweringModel : public PaneModel {
public:
    // Passes the answer straight on. The expiry arrives signed and the pane takes it unsigned,
    // hence the cast.
    void onCreateRoomKeyResp(uint64_t roomId, const QString& key, uint8_t kind, int64_t expiry) override
    {
        if (pane)
            pane->showCreatedKey(roomId, key, kind, uint64_t(expiry));
    }
};

// Follows a quick key through the loopback server: request, answer, the model's forwarding to the
// pane, and the timer that clears it.
TEST_F(RoomKeysTest, AQuickKeyMadeByTheManagerShowsUntilShortlyBeforeItExpires)
{
    startServer();
    model = std::make_unique<KeyAnsweringModel>();
    // Requests now go on to the server; the other tests with this fixture just look at the
    // recorded ones.
    model->toServer = true;
    host = std::make_unique<RecordingPresenceHost>(*model);
    pane = std::make_unique<PresenceWidget>(*host);
    model->pane = pane.get();
    signOnDev();
    // Off beforehand, so that the check below shows that the arriving key turns it on.
    pane->enterRoomButton()->setEnabled(false);
    model->sendCreateRoomKeys(7001, 1, 0);
    ASSERT_TRUE(runUntil([&] { return !pane->keyField()->text().isEmpty(); }));
    EXPECT_EQ(pane->keyField()->text(), fakeQuickKey(7001));
    EXPECT_EQ(pane->shownKey(), fakeQuickKey(7001));
    EXPECT_TRUE(pane->enterRoomButton()->isEnabled());
    ASSERT_TRUE(pane->keyTimer().isActive());
    // An hour's key is cleared five minutes before it ends.
    const int expected = int((kFakeQuickKeyLifetimeSeconds - PresenceWidget::kKeyExpiryMarginSeconds) * 1000);
    EXPECT_LE(pane->keyTimer().interval(), expected);
    EXPECT_GT(pane->keyTimer().interval(), expected - 5000);
    pane->onKeyTimer();
    EXPECT_TRUE(pane->keyField()->text().isEmpty());
    closeOpenDialogs();
}

// Two answerers share the request for room keys. The lists take the persistent kinds and hand the
// others to otherKinds, so a quick key still reaches the field and a list does not disturb it.
TEST_F(RoomKeysTest, BesideTheKeyListsTheStandAloneServerStillMakesTheKeyRowsQuickKeys)
{
    startServer();
    // As the stand-alone test server is wired: the rooms tab's key lists, the key row's quick keys beside.
    std::shared_ptr<RoomKeyAnswers> lists = installMgrRoomKeyListAnswers(*server);
    // Set before the sign-on, so that the quick key handler is in place when the first request
    // arrives.
    lists->otherKinds = answerQuickKeyRequest;
    model = std::make_unique<KeyAnsweringModel>();
    model->toServer = true;
    host = std::make_unique<RecordingPresenceHost>(*model);
    pane = std::make_unique<PresenceWidget>(*host);
    model->pane = pane.get();
    signOnDev();
    model->sendCreateRoomKeys(7001, 1, 0);
    ASSERT_TRUE(runUntil([&] { return !pane->keyField()->text().isEmpty(); }));
    EXPECT_EQ(pane->keyField()->text(), QStringLiteral("QK-7001"));
    // The quick key request was passed on and is not recorded as a list request, which is why the
    // persistent one below is the first.
    EXPECT_TRUE(lists->requests.isEmpty());
    // Persistent keys come as the room's list.
    model->sendCreateRoomKeys(7001, 5, 0);
    ASSERT_TRUE(runUntil([&] { return lists->lists.value({ 7001, 5 }).size() == 2; }));
    ASSERT_EQ(lists->requests.size(), 1);
    EXPECT_EQ(lists->requests.first().kind, 5);
    // The answer for kind 5 goes into the lists and must leave the quick key in the field as it
    // was.
    EXPECT_EQ(pane->keyField()->text(), QStringLiteral("QK-7001"));
    closeOpenDialogs();
}

// Makes grabs of the whole pane and of the bottom bar at each scale. The test itself checks that
// the row is visible and that the grabs were made; how they look has to be judged from the
// pictures.
TEST_F(RoomKeysTest, TheKeyRowLooksRightAtBothScales)
{
    testsupport::runAtBothScales([&] {
        // Built anew inside the lambda, so that each scale gets a pane laid out for it.
        makePane();
        pane->showCreatedKey(kKeyRoom, QStringLiteral("QK-7001"), 1, uint64_t(fileTimeNow() + 3600LL * 10000000));
        pane->refreshUI();
        QCoreApplication::processEvents();
        EXPECT_TRUE(pane->keyRow()->isVisible());
        EXPECT_FALSE(testsupport::saveGrab(pane.get(), QStringLiteral("presence-room-key-row")).isEmpty());
        EXPECT_FALSE(testsupport::saveGrab(pane->bottomBar(), QStringLiteral("presence-room-key-bar")).isEmpty());
    });
}

} // namespace
