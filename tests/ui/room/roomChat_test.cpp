// The room window's chat: the chat tab's fonts, pages and tools, what the window sends for the chat
// panel, translation requests, the chat language, and the alerts of chat and question notices.
#include "base/globals.h"
#include "protocol/opcodes.h"
#include "protocol/roomOpcodes.h"
#include "protocol/roomRoles.h"
#include "roomChatSupport.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/runUntil.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/speechTransMgr.h"
#include "ui/chat/translateToolbox.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/toast.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/questionMgr.h"
#include "ui/room/questionTree.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;

using namespace roomtest;

namespace {

// Writes one value where storedSetting reads it. An invalid QVariant removes the key instead of
// storing an empty value, so a later reader sees the setting as absent and falls back to its
// default.
void storeSetting(const QString& key, const QVariant& value)
{
    // gProductName is read on each call and names the store, so it must hold the same value here
    // and in storedSetting.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    if (value.isValid())
        store.setValue(key, value);
    else
        store.remove(key);
}

// Reads back what a room or storeSetting wrote. A missing key gives an invalid QVariant, whose
// toInt() is 0, so a comparison with a non-zero number also proves that the key was written.
QVariant storedSetting(const QString& key)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    return store.value(key);
}

// Must equal the default userId of ChatRoom's constructor. Tests use this id as a sender to mean
// the room's own user, so if the two differed, those lines and questions would count as someone
// else's.
constexpr uint64_t kOwnId = 7;
constexpr uint64_t kOtherId = 31;

// Each test gets a fresh host, model and room slot. Tests build the room themselves with makeRoom,
// because some of them must first put settings into the store or set up the host.
class RoomChatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // The store outlives a test and even the process, so values left by an earlier test are
        // removed before each one. A test that wants a stored value sets it after this point and
        // before makeRoom.
        for (const char* key : { "chatFontType", "chatFontSize", "ChatLanguageCode", "showChatTranslation" })
            storeSetting(QString::fromLatin1(key), QVariant());
    }
    // Toasts are top-level windows found by scanning the whole application. One left over here
    // would be counted by openToasts in a later test.
    void TearDown() override { qDeleteAll(openToasts()); }
    // Builds a room over the shared host and model and replaces the one before. The pointer stays
    // owned by the fixture and dangles after the next call. What the host and model recorded is
    // kept across rooms, so loops that check it clear it themselves.
    ChatRoom* makeRoom(int kind = SessionKindOrdinary)
    {
        // The new room is constructed before the assignment destroys the old one, so for a moment
        // both exist on the same host and model.
        room = std::make_unique<ChatRoom>(kind, &host, &model);
        // As entering an ordinary room leaves it: the chat pane closed.
        room->chatAction()->setChecked(false);
        return room.get();
    }
    RoomTab* tab() const { return room->chatTab(); }
    ChatWidget* chat() const { return room->chatPanel(); }
    // The chat pane open, as the chat button opens it.
    void openChat()
    {
        // The button toggles, so this opens the pane just because makeRoom left the action
        // unchecked. It also needs the room connected and the chat permissions granted beforehand.
        room->onChatButton();
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on
        // after a failure here, so its later failures may be mere consequences of this one.
        ASSERT_TRUE(room->chatAction()->isChecked());
    }
    int badge() const { return room->unreadChats(); }

    // Host and model are declared before the room, so they are destroyed after it. The room holds
    // pointers to both, so moving room above them would leave it with dangling pointers during its
    // destruction.
    RecordingRoomHost host;
    RecordingModel model;
    std::unique_ptr<ChatRoom> room;
};

// ---- The chat tab ----

TEST_F(RoomChatTest, AFreshStoreGivesTheProportionalFontAtElevenPointsCollapsedOnTheChatPage)
{
    makeRoom();
    EXPECT_EQ(tab()->chatFont().family(), QStringLiteral("Sans-serif"));
    EXPECT_EQ(tab()->chatFont().pointSize(), 11);
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 11);
    EXPECT_EQ(tab()->fontSizeBox()->currentText(), QStringLiteral("11"));
    EXPECT_EQ(tab()->fontTypeBox()->currentText(), QStringLiteral("Font proportional"));
    EXPECT_FALSE(tab()->expanded());
    EXPECT_EQ(tab()->expandButton()->toolTip(), QStringLiteral("See more"));
    EXPECT_TRUE(tab()->chatPageCurrent());
    EXPECT_EQ(tab()->pages()->currentIndex(), 0);
    EXPECT_EQ(tab()->fontSizeBox()->objectName(), QStringLiteral("comboSize"));
    EXPECT_EQ(tab()->fontTypeBox()->objectName(), QStringLiteral("comboFont"));
    // The last entry is the largest size offered. Larger sizes can still be in force through the
    // store, and then the box has no entry to select.
    EXPECT_EQ(tab()->fontSizeBox()->itemText(tab()->fontSizeBox()->count() - 1), QStringLiteral("48"));
}

// Three limits meet here. The stored 60 is cut to 50 for the history and the question tree, the
// inputs stop at 22, and the size box ends at 48, so 50 matches no entry and the index is -1.
TEST_F(RoomChatTest, AStoredSizeAboveFiftyShowsFiftyPointsTheInputsAtTwentyTwoAndStoresFifty)
{
    storeSetting(QStringLiteral("chatFontSize"), 60);
    makeRoom();
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 50);
    EXPECT_EQ(reinterpret_cast<QWidget*>(chat()->input())->font().pointSize(), 22);
    EXPECT_EQ(room->questionMgr()->tree()->font().pointSize(), 50);
    EXPECT_EQ(reinterpret_cast<QWidget*>(room->questionMgr()->input())->font().pointSize(), 22);
    EXPECT_EQ(tab()->fontSizeBox()->currentIndex(), -1);
    // The limited value is written back, so merely creating the room changes the store from 60 to
    // 50.
    EXPECT_EQ(storedSetting(QStringLiteral("chatFontSize")).toInt(), 50);
}

TEST_F(RoomChatTest, ChoosingSizesAndTypesReachesBothPanelsAndTheStore)
{
    makeRoom();
    QComboBox* sizes = tab()->fontSizeBox();
    // Selecting an index from code does not make Qt emit textActivated, which is reserved for a
    // user's choice, so the lambda emits it by hand. A text missing from the box would make
    // findText return -1 and clear the selection.
    const auto choose = [&](const QString& text) {
        sizes->setCurrentIndex(sizes->findText(text));
        emit sizes->textActivated(text);
    };
    // The history takes 24 in full while the input stops at 22. The next choice, 20, lies below
    // that limit, so both inputs follow it exactly.
    choose(QStringLiteral("24"));
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 24);
    EXPECT_EQ(reinterpret_cast<QWidget*>(chat()->input())->font().pointSize(), 22);
    choose(QStringLiteral("20"));
    EXPECT_EQ(reinterpret_cast<QWidget*>(chat()->input())->font().pointSize(), 20);
    EXPECT_EQ(reinterpret_cast<QWidget*>(room->questionMgr()->input())->font().pointSize(), 20);
    // Unlike the size box, the type box needs no extra signal: the change of index is enough. The
    // index itself is what gets stored, and the size of 20 chosen before must survive the change
    // of family.
    tab()->fontTypeBox()->setCurrentIndex(1);
    EXPECT_EQ(chat()->historyView()->font().family(), QStringLiteral("Monospace"));
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 20);
    EXPECT_EQ(storedSetting(QStringLiteral("chatFontType")).toInt(), 1);
    // Moves the size away from 11 first, so that the reset is visible. The defaults button
    // restores the size but leaves the family at Monospace.
    choose(QStringLiteral("36"));
    tab()->onDefaultsButton();
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 11);
    EXPECT_EQ(chat()->historyView()->font().family(), QStringLiteral("Monospace"));
    EXPECT_EQ(sizes->currentText(), QStringLiteral("11"));
}

TEST_F(RoomChatTest, ZoomWalksTheStandardSizes)
{
    struct Case {
        int from;
        bool up;
        int to;
    };
    // A step goes to the nearest standard size in its direction, even from a size that is not in
    // the list: 13 goes up to 14 or down to 12. The ends hold, so 48 up stays 48 and 6 down stays
    // 6. From 50, above the list, both directions land on 48.
    for (const Case& c : { Case { 11, true, 12 }, Case { 13, true, 14 }, Case { 28, true, 36 }, Case { 48, true, 48 },
             Case { 50, true, 48 }, Case { 12, false, 11 }, Case { 13, false, 12 }, Case { 6, false, 6 },
             Case { 50, false, 48 } })
        EXPECT_EQ(RoomTab::nextStandardSize(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");

    // Starts between two standard sizes to show that zooming does not return to the odd value: 13
    // goes up to 14, then down to 12 and 11, never back to 13.
    storeSetting(QStringLiteral("chatFontSize"), 13);
    makeRoom();
    QTest::mouseClick(tab()->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 14);
    EXPECT_EQ(tab()->fontSizeBox()->currentText(), QStringLiteral("14"));
    QTest::mouseClick(tab()->zoomOutButton(), Qt::LeftButton);
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 12);
    QTest::mouseClick(tab()->zoomOutButton(), Qt::LeftButton);
    EXPECT_EQ(chat()->historyView()->font().pointSize(), 11);
}

TEST_F(RoomChatTest, PageControlsShowOnlyOnTheChatPageWithMoreThanOnePage)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::ViewAllQuestions,
        RoomPermission::AddQuestions });
    openChat();
    QList<ChatRecord> lines;
    // Ten lines more than two full pages make three pages, the last with 10 lines. The times rise
    // from 1000 with the index, so the lines arrive in chronological order.
    for (int i = 0; i < 2 * kChatPageLines + 10; ++i)
        lines << chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("line %1").arg(i), 1000 + i);
    room->onChatBulk(lines);
    // After a bulk load the panel stands on the last page, so one step back from page 3 gives the
    // "2 of 3" expected below.
    chat()->onPrevButton();
    EXPECT_EQ(tab()->pageLabel()->text(), QStringLiteral("2 of 3"));
    // The room window is never shown in these tests, so isVisible() would be false for every
    // child. isVisibleTo asks whether the child would be visible if the room were, which isolates
    // the widget's own state and that of the parents in between.
    EXPECT_TRUE(tab()->pageLabel()->isVisibleTo(room.get()));
    EXPECT_TRUE(tab()->previousPageButton()->isVisibleTo(room.get()));
    room->onQmgrButton();
    EXPECT_FALSE(tab()->pageLabel()->isVisibleTo(room.get()));
    EXPECT_FALSE(tab()->nextPageButton()->isVisibleTo(room.get()));

    // A bulk load replaces the lines instead of adding to them. If the earlier lines stayed, there
    // would still be three pages and the label would return with the chat page.
    room->onChatBulk({ chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("one"), 1000) });
    room->onChatButton();
    EXPECT_FALSE(tab()->pageLabel()->isVisibleTo(room.get()));
}

// The chat and the questions share one tab, so the same close button must close whichever page is
// open and uncheck that page's action and reset its button's tool tip. Each half of the test
// covers one page.
TEST_F(RoomChatTest, TheCloseButtonClosesTheOpenPane)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::ViewAllQuestions,
        RoomPermission::AddQuestions });
    openChat();
    EXPECT_TRUE(tab()->isVisibleTo(room.get()));
    QTest::mouseClick(tab()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(tab()->isVisibleTo(room.get()));
    EXPECT_FALSE(room->chatAction()->isChecked());
    EXPECT_EQ(room->chatButton()->toolTip(), QStringLiteral("Show chat"));

    room->onQmgrButton();
    EXPECT_TRUE(room->questionsAction()->isChecked());
    EXPECT_TRUE(room->questionMgr()->isVisibleTo(room.get()));
    QTest::mouseClick(tab()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(tab()->isVisibleTo(room.get()));
    EXPECT_FALSE(room->questionsAction()->isChecked());
    EXPECT_EQ(room->questionsButton()->toolTip(), QStringLiteral("Show question manager"));
}

TEST_F(RoomChatTest, TheChatButtonOpensNothingWhileTheRoomIsNotConnected)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
    // The chat permissions are granted, so the missing connection is the sole reason for the
    // refusal. The action must stay unchecked too, or the tool bar would claim an open pane.
    room->connected = false;
    room->onChatButton();
    EXPECT_FALSE(tab()->isVisibleTo(room.get()));
    EXPECT_FALSE(room->chatAction()->isChecked());
}

// One delete button serves both pages, governed by DeleteChat on the chat page and DeleteQuestions
// on the question page. Print and save keep their permission across pages, while the translation
// toolbox and the assistants belong to the chat page alone.
TEST_F(RoomChatTest, ToolBarButtonsFollowTheirPermissionsOnBothPages)
{
    struct Case {
        RoomPermission permission;
        bool chatDelete, print, save, language, assistants, questionDelete;
    };
    // Each row adds one permission to the four that open the pages, and names the tools it must
    // bring out. All other columns stay false, so a tool tied to the wrong permission shows up as
    // a mismatch.
    const Case cases[] = {
        { RoomPermission::DeleteQuestions, false, false, false, false, false, true },
        { RoomPermission::Print, false, true, false, false, false, false },
        { RoomPermission::Export, false, false, true, false, false, false },
        { RoomPermission::ChatTranslation, false, false, false, true, false, false },
        { RoomPermission::DeleteChat, true, false, false, false, false, false },
        { RoomPermission::Assistant, false, false, false, false, true, false },
    };
    for (const Case& c : cases) {
        // A new room for each row starts with a collapsed tool bar, so the single toggle below
        // expands it. Reusing the room would make the toggle depend on the row before.
        makeRoom();
        room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::ViewAllQuestions,
            RoomPermission::AddQuestions, c.permission });
        openChat();
        tab()->onExpandToolbar();
        ASSERT_TRUE(tab()->expanded());
        QWidget* w = room.get();
        EXPECT_EQ(tab()->deleteButton()->isVisibleTo(w), c.chatDelete) << int(c.permission);
        EXPECT_EQ(tab()->printButton()->isVisibleTo(w), c.print) << int(c.permission);
        EXPECT_EQ(tab()->saveButton()->isVisibleTo(w), c.save) << int(c.permission);
        EXPECT_EQ(chat()->toolbox()->isVisibleTo(w), c.language) << int(c.permission);
        EXPECT_EQ(tab()->assistantButton()->isVisibleTo(w), c.assistants) << int(c.permission);
        EXPECT_EQ(tab()->imageAssistantButton()->isVisibleTo(w), c.assistants) << int(c.permission);
        EXPECT_FALSE(tab()->anonymousBox()->isVisibleTo(w));

        // The tool bar is still expanded when the page changes, so the checks that follow measure
        // the effect of the page and not of collapsing.
        room->onQmgrButton();
        EXPECT_EQ(tab()->deleteButton()->isVisibleTo(w), c.questionDelete) << int(c.permission);
        EXPECT_EQ(tab()->printButton()->isVisibleTo(w), c.print) << int(c.permission);
        EXPECT_EQ(tab()->saveButton()->isVisibleTo(w), c.save) << int(c.permission);
        EXPECT_FALSE(chat()->toolbox()->isVisibleTo(w));
        EXPECT_FALSE(tab()->assistantButton()->isVisibleTo(w));
        EXPECT_TRUE(tab()->anonymousBox()->isVisibleTo(w));
        // Collapsed, only the anonymous box stays on the question page.
        tab()->onExpandToolbar();
        EXPECT_FALSE(tab()->printButton()->isVisibleTo(w));
        EXPECT_FALSE(chat()->toolbox()->isVisibleTo(w));
        EXPECT_FALSE(tab()->zoomInButton()->isVisibleTo(w));
    }
}

TEST_F(RoomChatTest, TheAnonymousBoxMakesQuestionsAnonymous)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions });
    room->onQmgrButton();
    QTest::mouseClick(tab()->anonymousBox(), Qt::LeftButton);
    EXPECT_TRUE(room->questionMgr()->anonymous());
    QTest::mouseClick(tab()->anonymousBox(), Qt::LeftButton);
    EXPECT_FALSE(room->questionMgr()->anonymous());
}

// ---- Sending ----

TEST_F(RoomChatTest, AssistantSwitchesSendTheirCopyBeforeTheLineAndExcludeEachOther)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::Assistant });
    openChat();
    tab()->onExpandToolbar();
    // Three clicks walk through the exclusion in both directions: text on, then image on with text
    // off, then text on with image off. The test goes on with the text assistant active.
    QTest::mouseClick(tab()->assistantButton(), Qt::LeftButton);
    EXPECT_TRUE(room->textAssistantOn());
    QTest::mouseClick(tab()->imageAssistantButton(), Qt::LeftButton);
    EXPECT_TRUE(room->imageAssistantOn());
    EXPECT_FALSE(room->textAssistantOn());
    QTest::mouseClick(tab()->assistantButton(), Qt::LeftButton);
    EXPECT_TRUE(room->textAssistantOn());
    EXPECT_FALSE(room->imageAssistantOn());

    QTest::keyClicks(chat()->input(), QStringLiteral("hello"));
    // Typing into the input can itself send messages, so the record is cleared after the text is
    // entered. What follows is then exactly what Return sends, and the whole list can be compared.
    room->sent.clear();
    QTest::keyClick(chat()->input(), Qt::Key_Return);
    ASSERT_EQ(room->opcodes(), (QList<uint16_t> { kOpChatCopy, OP_CHAT_LINE }));
    QByteArray expected;
    {
        // Rebuilds the expected payload field by field: own id, room id, then the typed text.
        // Changing the order or width of a field in the copy breaks this comparison of bytes.
        ObjMsg copy(kOpChatCopy);
        copy.writeU64(kOwnId);
        copy.writeU64(room->roomId());
        copy.writeString(QStringLiteral("hello"));
        expected = testsupport::payloadBytes(copy);
    }
    EXPECT_EQ(room->sent.first().bytes, expected);

    QTest::mouseClick(tab()->imageAssistantButton(), Qt::LeftButton);
    room->sent.clear();
    QTest::keyClicks(chat()->input(), QStringLiteral("a picture"));
    QTest::keyClick(chat()->input(), Qt::Key_Return);
    const QList<uint16_t> withImage = room->opcodes();
    ASSERT_GE(withImage.size(), 2);
    // Here the record was cleared before typing, so other messages may come first. Just the last
    // two are compared: the copy must directly precede the line.
    EXPECT_EQ(withImage.mid(withImage.size() - 2), (QList<uint16_t> { kOpChatCopy2, OP_CHAT_LINE }));
    EXPECT_FALSE(withImage.contains(kOpChatCopy));

    // A typing notice goes alone.
    room->sent.clear();
    // The image assistant is still on at this point, which gives the check its meaning: the copy
    // depends on the opcode of the message, not merely on the switch. The recording send releases
    // the message, so it must not be used after the call.
    auto* typing = new ObjMsg(OP_CHAT_TYPING);
    typing->writeString(QStringLiteral("Ann Lee"));
    room->sendChatMessage(typing, true);
    EXPECT_EQ(room->opcodes(), (QList<uint16_t> { OP_CHAT_TYPING }));

    // Both off: the line alone.
    QTest::mouseClick(tab()->imageAssistantButton(), Qt::LeftButton);
    ASSERT_FALSE(room->textAssistantOn() || room->imageAssistantOn());
    room->sent.clear();
    QTest::keyClicks(chat()->input(), QStringLiteral("plain"));
    QTest::keyClick(chat()->input(), Qt::Key_Return);
    EXPECT_EQ(room->opcodes().count(OP_CHAT_LINE), 1);
    EXPECT_FALSE(room->opcodes().contains(kOpChatCopy) || room->opcodes().contains(kOpChatCopy2));
}

TEST_F(RoomChatTest, TheFirstLineInAnEmptyTwoPersonRoomAsksTheInvitationHookOnceAndIsStillSent)
{
    struct Case {
        int people;
        bool invitePermission;
        bool invited;
    };
    // The hook is asked when the user is alone and may invite. A second person in the room or a
    // missing Invite permission each suppress it, and the last two cases remove one condition at a
    // time.
    for (const Case& c : { Case { 1, true, true }, Case { 2, true, false }, Case { 1, false, false } }) {
        makeRoom(SessionKindPrivateCall);
        room->addPerson(kOwnId, QStringLiteral("Ann Lee"));
        if (c.people == 2)
            room->addPerson(kOtherId, QStringLiteral("Bob Stone"));
        if (c.invitePermission)
            room->grant({ RoomPermission::Invite, RoomPermission::RoomChat, RoomPermission::SendChat });
        else
            room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
        ASSERT_EQ(room->userCount(), c.people);
        // Drops whatever setting up the room sent, so the final comparison sees nothing but the
        // chat line.
        room->sent.clear();
        auto* line = new ObjMsg(OP_CHAT_LINE);
        chatLine(kOwnId, QStringLiteral("Ann Lee"), QStringLiteral("hi")).write(*line);
        room->sendChatMessage(line, true);
        // Only that the hook is asked, and with which flags: what the invitation sends is not built yet.
        EXPECT_EQ(room->invitationHookCalls.size(), c.invited ? 1 : 0) << c.people << c.invitePermission;
        if (c.invited) {
            EXPECT_FALSE(room->invitationHookCalls.first().first);
            EXPECT_TRUE(room->invitationHookCalls.first().second);
        }
        // The hook in ChatRoom returns false, and the line must go out exactly once all the same,
        // whether or not the hook was asked.
        EXPECT_EQ(room->opcodes(), (QList<uint16_t> { OP_CHAT_LINE }));
    }
}

// ---- Translation ----

TEST_F(RoomChatTest, WithoutALanguageListEveryProviderGivesTheErrorLineAndSendsNothing)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::ChatTranslation });
    // The missing language list is checked ahead of the choice of route, so all four providers end
    // the same way: one error line, and nothing for either the manager or the speech thread.
    for (int provider : { 0, 1, 2, 3 }) {
        room->setTextTranslationProvider(provider, QStringLiteral("KEY-%1").arg(provider));
        const int before = chat()->lineCount();
        room->onTranslateText(QStringLiteral("Hallo"), QStringLiteral("de"), QStringLiteral("en"));
        ASSERT_EQ(chat()->lineCount(), before + 1) << provider;
        EXPECT_EQ(chat()->lineAt(before).m_senderName, QStringLiteral("*error*"));
        EXPECT_EQ(chat()->lineAt(before).m_text, QStringLiteral("Translation servers are not available right now."));
    }
    EXPECT_TRUE(model.sentOpcodes.isEmpty());
    EXPECT_TRUE(host.speechRequests.isEmpty());
}

TEST_F(RoomChatTest, TheManagerServerTranslatesUntilTheProviderIsNamed)
{
    makeRoom();
    EXPECT_EQ(room->textTranslationProvider(), 1);
    // The list has to arrive before the request, or the room would answer with the error line. It
    // is fed in as a received message, so it leaves no entry in sentOpcodes.
    giveTranslationLanguages(model, { { QStringLiteral("en"), QStringLiteral("English") } });
    room->onTranslateText(QStringLiteral("Hallo"), QStringLiteral("de"), QStringLiteral("en"));
    EXPECT_EQ(model.sentOpcodes, (QList<uint16_t> { OP_TEXT_TRANSLATION_REQUEST }));
    EXPECT_TRUE(host.speechRequests.isEmpty());
}

TEST_F(RoomChatTest, OtherProvidersGoToTheSpeechThreadWithTheRoomAsTagAndTheKey)
{
    makeRoom();
    giveTranslationLanguages(model, { { QStringLiteral("en"), QStringLiteral("English") } });
    // Provider 1 is left out because it is the value a new room starts with, and its requests go
    // to the manager server, as the test before shows.
    for (int provider : { 0, 2, 3 }) {
        // The host records across the whole loop, so without clearing, the second provider would
        // find two requests and first() would return the old one.
        host.speechRequests.clear();
        room->setTextTranslationProvider(provider, QStringLiteral("KEY-%1").arg(provider));
        room->onTranslateText(QStringLiteral("Hallo"), QStringLiteral("de"), QStringLiteral("en"));
        ASSERT_EQ(host.speechRequests.size(), 1) << provider;
        const auto& r = host.speechRequests.first();
        EXPECT_EQ(r.operation, SpeechOpTranslate);
        EXPECT_EQ(r.text, QStringLiteral("Hallo"));
        EXPECT_EQ(r.from, QStringLiteral("de"));
        EXPECT_EQ(r.to, QStringLiteral("en"));
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_EQ(r.roomId, room->roomId());
        EXPECT_EQ(r.key, QStringLiteral("KEY-%1").arg(provider));
        EXPECT_EQ(r.provider, provider);
    }
    EXPECT_TRUE(model.sentOpcodes.isEmpty());
}

TEST_F(RoomChatTest, ATranslatedTextAddsOneLineMarkedTranslated)
{
    makeRoom();
    const int before = chat()->lineCount();
    // The slot is looked up by its name at run time, so renaming it or changing its parameter
    // still compiles. The call then does nothing, and the line count below fails.
    QMetaObject::invokeMethod(room.get(), "onTranslationResult", Q_ARG(QString, QStringLiteral("Hello")));
    ASSERT_EQ(chat()->lineCount(), before + 1);
    EXPECT_EQ(chat()->lineAt(before).m_senderName, QStringLiteral("*translated*"));
    EXPECT_EQ(chat()->lineAt(before).m_text, QStringLiteral("Hello"));
}

TEST_F(RoomChatTest, HistoryLinesAndLinesBeforeTheHistoryEndAreNotTranslatedAutomatically)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::ChatTranslation });
    chat()->setAutoTranslateFlag(true);
    ASSERT_TRUE(chat()->translationEnabled());
    QSignalSpy asked(chat(), &ChatWidget::translateText);
    const auto german
        = [](const QString& text) { return chatLine(kOtherId, QStringLiteral("Bob"), text, 0, QStringLiteral("de")); };
    // A bulk load starts the loading phase, which lasts until onChatHistoryComplete. Lines that
    // arrive singly in between are treated like history and ask for no translation.
    room->onChatBulk({ german(QStringLiteral("alt")), german(QStringLiteral("älter")) });
    EXPECT_EQ(chat()->lineCount(), 2);
    EXPECT_TRUE(room->historyLoading());
    room->onChatLine(german(QStringLiteral("noch geladen")));
    EXPECT_EQ(asked.count(), 0);
    // The flag stays on throughout, so the silence so far comes from the loading phase and not
    // from automatic translation having been switched off.
    EXPECT_TRUE(chat()->autoTranslate());
    room->onChatHistoryComplete();
    room->onChatLine(german(QStringLiteral("neu")));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().at(0).toString(), QStringLiteral("neu"));
    EXPECT_EQ(asked.first().at(1).toString(), QStringLiteral("de"));
    // The request reaches the window once the line is shown: without a language list, as an error line.
    const int shown = chat()->lineCount();
    // The spy has already seen the signal, but the window's handling of it waits for the event
    // loop. Without this call the line count would still equal shown.
    QCoreApplication::processEvents();
    ASSERT_EQ(chat()->lineCount(), shown + 1);
    EXPECT_EQ(chat()->lineAt(shown).m_senderName, QStringLiteral("*error*"));
}

TEST_F(RoomChatTest, TheChatLanguageComesFromTheStoreOrTheInterfaceLanguage)
{
    struct Case {
        QString interfaceLanguage;
        QString stored;
        QString shown;
        int width;
    };
    // A stored code wins over the interface language, as the last row shows with pt-br over en.
    // Otherwise the interface language is mapped: zh-cn becomes ZH and zh_zho becomes ZH-TW.
    // Two-letter labels get a width of 30 before scaling, and longer ones 50.
    const Case cases[] = {
        { QStringLiteral("de"), QString(), QStringLiteral("DE"), 30 },
        { QStringLiteral("zh-cn"), QString(), QStringLiteral("ZH"), 30 },
        { QStringLiteral("zh_zho"), QString(), QStringLiteral("ZH-TW"), 50 },
        { QStringLiteral("en"), QStringLiteral("pt-br"), QStringLiteral("PT-BR"), 50 },
    };
    makeRoom();
    for (const Case& c : cases) {
        model.setLanguage(c.interfaceLanguage);
        // A case without a stored code must remove the key, not just skip writing it, since the
        // one room is reused and would otherwise pick up the code of an earlier case.
        storeSetting(QStringLiteral("ChatLanguageCode"), c.stored.isEmpty() ? QVariant() : QVariant(c.stored));
        room->updateChatLanguage();
        QPushButton* button = chat()->toolbox()->languageButton();
        EXPECT_EQ(button->text(), c.shown) << c.interfaceLanguage.toStdString();
        EXPECT_EQ(button->width(), uiScaled(c.width, room->screen()));
        EXPECT_EQ(button->height(), uiScaled(30, room->screen()));
        EXPECT_EQ(chat()->chatLanguage, chat()->targetLanguage);
        EXPECT_EQ(chat()->chatLanguage.toUpper(), c.shown);
    }
}

// ---- Alerts ----

TEST_F(RoomChatTest, AWindowsStateDecidesBadgeToastAndOpening)
{
    struct Case {
        const char* name;
        bool active, minimized, paneOpen, showChatOnReceive, popup;
        int badge;
        bool toast, paneOpenAfter;
    };
    // The badge depends on the pane and the toast on the window. An open pane gives badge 0 even
    // in an inactive window, which still raises a toast. A closed pane counts the line unless
    // showChatOnReceive opens it, and then the badge stays 0.
    const Case cases[] = {
        { "active, open, last page", true, false, true, false, true, 0, false, true },
        { "minimised with pop-ups", false, true, false, false, true, 1, true, false },
        { "minimised without pop-ups", false, true, false, false, false, 1, false, false },
        { "inactive, open", false, false, true, false, true, 0, true, true },
        { "opens by itself", false, true, false, true, false, 0, false, true },
    };
    for (const Case& c : cases) {
        makeRoom();
        room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
        room->setPrefs(c.showChatOnReceive, c.popup);
        if (c.paneOpen)
            openChat();
        room->active = c.active;
        room->minimized = c.minimized;
        // chatLine stamps the line a minute ahead by default, so it counts as new. A line no later
        // than the join time would raise no badge here and upset the table.
        room->onChatLine(chatLine(kOtherId, QStringLiteral("Bob Stone"), QStringLiteral("hello there")));
        EXPECT_EQ(chat()->lineCount(), 1) << c.name;
        EXPECT_EQ(badge(), c.badge) << c.name;
        EXPECT_EQ(tab()->isVisibleTo(room.get()), c.paneOpenAfter) << c.name;
        const QList<Toast*> toasts = openToasts();
        EXPECT_EQ(toasts.size(), c.toast ? 1 : 0) << c.name;
        for (Toast* toast : toasts) {
            // The title carries just the first name: the sender "Bob Stone" appears as "Bob".
            EXPECT_EQ(toast->titleLabel().text(), QStringLiteral("Chat - Bob")) << c.name;
            EXPECT_EQ(toast->textLabel().text(), QStringLiteral("hello there"));
        }
        qDeleteAll(toasts);
    }
}

TEST_F(RoomChatTest, OwnAndOldLinesAreNotNewExceptOldOnesInAPrivateRoomWithAContact)
{
    struct Case {
        uint64_t sender;
        bool old;
        int entryKind;
        int badge;
    };
    // Reading the rows: another's new line counts, another's old line does not, the same old line
    // counts once entryKind is 0, and one's own line does not count even when it is new and
    // entryKind is 0.
    for (const Case& c : { Case { kOtherId, false, -1, 1 }, Case { kOtherId, true, -1, 0 },
             Case { kOtherId, true, 0, 1 }, Case { kOwnId, false, 0, 0 } }) {
        host.entryKind = c.entryKind;
        makeRoom();
        room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
        room->setPrefs(false, false);
        // A line stamped with the join time itself is already old, so the comparison is strict.
        // Five seconds later is clearly new.
        const uint32_t time = c.old ? uint32_t(room->joinTime()) : uint32_t(room->joinTime()) + 5;
        room->onChatLine(chatLine(c.sender, QStringLiteral("Bob Stone"), QStringLiteral("x"), time));
        EXPECT_EQ(badge(), c.badge) << c.sender << c.old << c.entryKind;
    }
}

TEST_F(RoomChatTest, TheHistoryClearsTheBadgeAndADeletionEmptiesThePanel)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
    room->setPrefs(false, false);
    room->onChatLine(chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("one")));
    room->onChatLine(chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("two")));
    EXPECT_EQ(badge(), 2);
    // The load resets the count to 0 from 2, not to 1: lines that come with the history are not
    // unread.
    room->onChatBulk({ chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("old"), 1000) });
    EXPECT_EQ(badge(), 0);
    room->onChatLine(chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("three")));
    room->onChatDelete();
    EXPECT_EQ(chat()->lineCount(), 0);
    EXPECT_EQ(badge(), 0);
    room->onChatTyping(QStringLiteral("Bob"));
    EXPECT_EQ(chat()->typingText(), QStringLiteral("Bob is typing a chat message"));
}

TEST_F(RoomChatTest, AChatActionShownForAnAlertHidesAgainWhenThePaneCloses)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
    room->setPrefs(false, false);
    room->toolbarConfig().setFlag(ToolbarConfig::Chat, false);
    // Hides the action as if chat had been taken off the tool bar. The new line must bring it
    // back, since otherwise nothing there would show the alert, and the transient flag marks it as
    // shown just for this.
    room->chatAction()->setVisible(false);
    room->onChatLine(chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("psst")));
    EXPECT_TRUE(room->chatAction()->isVisible());
    EXPECT_TRUE(room->toolbarConfig().transient(ToolbarConfig::TransientChat));
    // The first press opens the pane and the second closes it. Closing is what hides the action
    // and clears the flag, so the next line below has to set both again.
    room->onChatButton();
    room->onChatButton();
    EXPECT_FALSE(room->chatAction()->isVisible());
    EXPECT_FALSE(room->toolbarConfig().transient(ToolbarConfig::TransientChat));
    // A deletion of the history does the same.
    room->onChatLine(chatLine(kOtherId, QStringLiteral("Bob"), QStringLiteral("again")));
    ASSERT_TRUE(room->chatAction()->isVisible());
    room->onChatDelete();
    EXPECT_FALSE(room->chatAction()->isVisible());
}

TEST_F(RoomChatTest, APrivateRoomOpenedWithAContactWaitsConnecting)
{
    makeRoom(SessionKindPrivateCall);
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
    openChat();
    // Ending the hosted video also closes the open chat pane and leaves the status strip in its
    // place. The pane was opened above so that its closing can be observed.
    room->closeHostedVideo();
    EXPECT_FALSE(tab()->isVisibleTo(room.get()));
    RoomWidgetTestAccess access(room.get());
    auto* strip = static_cast<StatusWidget*>(access.callStatus());
    EXPECT_TRUE(strip->isVisibleTo(room.get()));
    EXPECT_EQ(strip->text(), QStringLiteral("Connecting...."));
}

// ---- Questions ----

QuestionRecord question(uint64_t submitter, const QString& text)
{
    // The name is the same whatever the submitter, so a question counts as one's own by its id
    // alone, as the record made with kOwnId later relies on.
    return QuestionRecord(text, QStringLiteral("Bob Stone"), submitter, 0, 0, QString(), Guid(), 0, Guid());
}

TEST_F(RoomChatTest, OpeningTheQuestionManagerWithPermission28ResetsTheCount)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions });
    room->setPrefs(false, false, false, true);
    room->onQuestionAdd(new QuestionRecord(question(kOtherId, QStringLiteral("Why?"))), 1);
    room->onQuestionAdd(new QuestionRecord(question(kOtherId, QStringLiteral("How?"))), 1);
    EXPECT_EQ(room->questionMgr()->unreadCount(), 2);
    EXPECT_EQ(room->questionsButton()->cornerBadge().count, 2);
    const QList<Toast*> toasts = openToasts();
    ASSERT_EQ(toasts.size(), 2);
    // The order of top-level windows is not defined, so the texts are collected and sorted before
    // the comparison.
    QStringList texts;
    for (Toast* toast : toasts) {
        EXPECT_EQ(toast->titleLabel().text(), QStringLiteral("Question"));
        texts << toast->textLabel().text();
    }
    // The texts without their numbers.
    texts.sort();
    EXPECT_EQ(texts, (QStringList { QStringLiteral("How?"), QStringLiteral("Why?") }));
    qDeleteAll(toasts);
    room->onQmgrButton();
    EXPECT_EQ(room->questionMgr()->unreadCount(), 0);
    EXPECT_TRUE(room->unseenQuestions().isEmpty());
    // Closes the question manager again. While it is open, questions count as seen, so the next
    // one would not raise the count to 1.
    room->onQmgrButton();
    room->onQuestionAdd(new QuestionRecord(question(kOtherId, QStringLiteral("When?"))), 1);
    EXPECT_EQ(room->questionMgr()->unreadCount(), 1);
    EXPECT_EQ(room->questionsButton()->cornerBadge().count, 1);
    // One's own question raises nothing.
    room->onQuestionAdd(new QuestionRecord(question(kOwnId, QStringLiteral("Mine?"))), 1);
    EXPECT_EQ(room->questionMgr()->unreadCount(), 1);
}

// The unread count and the visible alerts are separate. Without ViewAllQuestions the count still
// rises to 1, but the button's badge stays at 0 and no toast appears, although the preference for
// question pop-ups is on.
TEST_F(RoomChatTest, WithoutPermission28AQuestionOnlyRaisesTheCount)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::AddQuestions });
    room->setPrefs(false, false, false, true);
    room->onQuestionAdd(new QuestionRecord(question(kOtherId, QStringLiteral("Why?"))), 1);
    EXPECT_EQ(room->questionMgr()->unreadCount(), 1);
    EXPECT_EQ(room->questionsButton()->cornerBadge().count, 0);
    EXPECT_TRUE(openToasts().isEmpty());
}

// ---- Private chat blocked ----

TEST_F(RoomChatTest, BlockingPrivateChatClosesTheOtherPrivateRoomsOnOk)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::People });
    // The second room gets a host of its own, so what the fixture's host records comes from the
    // room under test.
    RecordingRoomHost otherHost;
    ChatRoom other(SessionKindPrivateCall, &otherHost, &model);
    // The host answers the room's query with this list. The query carries the user's id and the
    // asking room's id, which the next checks compare.
    host.privateWindows = { &other };
    room->onPrivateChatBlocked(kOwnId);
    ASSERT_EQ(host.privateWindowQueries.size(), 1);
    EXPECT_EQ(host.privateWindowQueries.first().first, kOwnId);
    EXPECT_EQ(host.privateWindowQueries.first().second, room->roomId());
    EXPECT_EQ(host.raisedWindows, (QList<QWidget*> { &other }));
    VDialog* dialog = other.findChild<VDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QStringLiteral("This room is closing because you have blocked private chat."));
    // Must exist before the events are run: it waits for a dialog to appear as a top-level window
    // and clicks OK while runUntil keeps the loop going. Without it nobody would press the button
    // and the close would not come.
    ModalAnswerer answer([] { return ModalAnswerer::findTopLevel<VDialog>(false); },
        [](QWidget* w) { QTest::mouseClick(static_cast<VDialog*>(w)->okButton(), Qt::LeftButton); });
    // closeRoom is overridden to count, so the window stays alive and can still be inspected
    // afterwards.
    ASSERT_TRUE(runUntil([&] { return other.closes == 1; }));
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(other.closes, 1);

    host.raisedWindows.clear();
    // grant replaces the whole set, so this takes the People permission away. The same notice must
    // then leave the other windows alone.
    room->grant({ RoomPermission::RoomChat });
    room->onPrivateChatBlocked(kOwnId);
    EXPECT_TRUE(host.raisedWindows.isEmpty());
}

} // namespace

// The typing notice goes with its typer: when the one of that name leaves the room, not when another does,
// and not while someone of that name is still in it.
TEST_F(RoomChatTest, TheTypingNoticeGoesWhenTheTyperLeavesTheRoom)
{
    makeRoom();
    room->grant({ RoomPermission::RoomChat, RoomPermission::SendChat });
    constexpr uint64_t kThirdId = 32;
    for (const auto& [id, name] :
        { std::pair<uint64_t, QString> { kOtherId, QStringLiteral("Dev Test") }, { kThirdId, QStringLiteral("Olga") } })
        room->addUser(id, name, QString(), 0, QString(), QString(), QString(), 3, 0, nullptr, 0);
    // The leave message carries just the id, while the typing notice carries just a name. Matching
    // them needs the leaver's name from the room's list of people, which is why both users were
    // added first.
    auto leave = [&](uint64_t user) {
        auto* gone = new ObjMsg(OP_ROOM_DEL_USER);
        gone->writeU64(user);
        gone->finalize();
        room->onMessage(gone);
    };
    // Sends the notice in as a received message, the same way as the leave messages, so the room's
    // dispatch by opcode is tested along with the panel.
    room->onMessage([] {
        auto* typing = new ObjMsg(OP_CHAT_TYPING);
        typing->writeString(QStringLiteral("Dev Test"));
        typing->finalize();
        return typing;
    }());
    ASSERT_EQ(chat()->typingText(), QStringLiteral("Dev Test is typing a chat message"));
    // Someone else leaves first, which must change neither the stored text nor the label. A panel
    // that cleared the notice on every departure would fail here.
    leave(kThirdId);
    EXPECT_EQ(chat()->typingText(), QStringLiteral("Dev Test is typing a chat message"));
    EXPECT_EQ(chat()->typingLabel()->text(), QStringLiteral("Dev Test is typing a chat message"));
    leave(kOtherId);
    EXPECT_TRUE(chat()->typingText().isEmpty());
    EXPECT_TRUE(chat()->typingLabel()->text().isEmpty());
    // The timer has to stop together with the notice, so that nothing is left running for a typer
    // who is gone.
    EXPECT_FALSE(chat()->typingTimer()->isActive());
}
