// The chat input box and the history view's actions.
#include "chatTestSupport.h"

#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/vedit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFocusEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Feeds synthetic key, mouse, focus and menu events to the chat input box and the history view and
// checks what they then show, signal or copy. The input tests use a bare Vedit without a panel, so
// its handling of a key is seen apart from sending. Focus is sent as a plain event, so the results
// do not hang on which window the desktop has made active. The history tests go through the
// fixture, where make() has to run before panel is used.
void focusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget* w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

TEST(ChatInput, HintComesAndGoesWithFocusButNotWhileTheMenuIsOpen)
{
    Vedit edit(nullptr, false);
    edit.showPlaceholder();
    EXPECT_TRUE(edit.isHintShown());
    EXPECT_EQ(edit.toPlainText(), "Type here to chat");
    EXPECT_TRUE(edit.styleSheet().contains("color: gray"));

    focusIn(&edit);
    EXPECT_FALSE(edit.isHintShown());
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    EXPECT_TRUE(edit.styleSheet().contains("color: black"));

    focusOut(&edit);
    EXPECT_TRUE(edit.isHintShown());
    EXPECT_EQ(edit.toPlainText(), "Type here to chat");

    focusIn(&edit);
    // Starts as true, so the check below fails if the callback does not run.
    bool hintWhileOpen = true;
    bool menuSeen = false;
    // The menu is up while sendEvent below is still running, so the answerer has to exist before
    // the event is sent. It takes the focus away with the menu open, notes the hint, and closes
    // the menu so that sendEvent can return.
    ModalAnswerer closer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
        [&](QWidget* menu) {
            menuSeen = true;
            focusOut(&edit);
            hintWhileOpen = edit.isHintShown();
            static_cast<QMenu*>(menu)->close();
        });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit.viewport(), &menuEvent);
    EXPECT_TRUE(menuSeen);
    EXPECT_FALSE(hintWhileOpen);
    EXPECT_FALSE(edit.isMenuOpen());
}

TEST(ChatInput, AReadOnlyBoxShowsLoadingAndIgnoresInput)
{
    Vedit edit(nullptr, true);
    QSignalSpy typing(&edit, &Vedit::startedTyping);
    // Made read-only before the hint is asked for, because the hint text depends on it: the
    // waiting text here, "Type here to chat" in the test above.
    edit.setReadOnly(true);
    edit.showPlaceholder();
    EXPECT_EQ(edit.toPlainText(), "Loading, please wait...");
    EXPECT_TRUE(edit.styleSheet().contains("#DDDDDD"));
    QTest::keyClicks(&edit, "abc");
    QTest::mouseClick(edit.viewport(), Qt::LeftButton);
    EXPECT_EQ(edit.toPlainText(), "Loading, please wait...");
    EXPECT_EQ(typing.count(), 0);
}

TEST(ChatInput, PasteDropsLeadingAndRepeatedLineBreaks)
{
    Vedit edit(nullptr, false);
    // The two leading breaks go and the three between A and B become one. Windows line ends, tried
    // further down, shrink the same way.
    QApplication::clipboard()->setText("\n\nA\n\n\nB");
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), "A\nB");
    EXPECT_EQ(Vedit::cleanPastedText("\r\nx\r\n\r\ny"), "x\ny");

    // Offers both formats, so the paste has to choose the plain one. The clipboard takes ownership
    // of the object.
    auto* mime = new QMimeData;
    mime->setHtml("<b>bold</b>");
    mime->setText("bold");
    QApplication::clipboard()->setMimeData(mime);
    edit.clear();
    edit.paste();
    EXPECT_EQ(edit.toPlainText(), "bold");
    EXPECT_FALSE(edit.toHtml().contains("font-weight:600"));
}

TEST(ChatInput, TabAddsFiveBlanksAndEnterSendsWithoutALineBreak)
{
    Vedit edit(nullptr, true);
    QSignalSpy enter(&edit, &Vedit::hitEnter);
    // Traced to the end: "a" gives the first notice, Ctrl+Enter as the first key after Return the
    // second, and Shift+Return as the first key after that the third. Tab and the plain Return
    // follow a key of the same message and give none.
    QSignalSpy typing(&edit, &Vedit::startedTyping);
    QTest::keyClicks(&edit, "a");
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.toPlainText(), "a\t     ");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(edit.toPlainText(), "a\t     ");
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(enter.count(), 2);
    EXPECT_EQ(edit.toPlainText(), "a\t     ");
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(enter.count(), 2);
    EXPECT_EQ(edit.toPlainText(), "a\t     \n");
    // One typing notice per message: the first key after each Enter.
    EXPECT_EQ(typing.count(), 3);
}

TEST(ChatInput, TypingOverTheHintKeepsOnlyWhatWasTyped)
{
    Vedit edit(nullptr, false);
    edit.showPlaceholder();
    // No focus event comes first, so the key press itself has to clear the hint.
    QTest::keyClicks(&edit, "ok");
    EXPECT_FALSE(edit.isHintShown());
    EXPECT_EQ(edit.toPlainText(), "ok");
}

// Grants printing but not saving, which is why the menu test expects "&Print" and no "&Save
// as...".
class ChatHistoryViewTest : public ::testing::Test, public ChatPanelFixture {
protected:
    ChatHistoryViewTest()
        : ChatPanelFixture({ RoomPermission::RoomChat, RoomPermission::Print })
    {
    }
};

TEST_F(ChatHistoryViewTest, MenuFollowsPermissionsAndTheTranslationSwitch)
{
    make()->onRecvList({}, true);
    ChatRecvText* view = panel->historyView();
    panel->setAutoTranslate(false);
    panel->setTranslationEnabled(true);
    std::unique_ptr<QMenu> menu(view->buildContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_TRUE(texts.contains("&Print"));
    EXPECT_FALSE(texts.contains("&Save as..."));
    EXPECT_TRUE(texts.contains("&Delete chat history"));
    EXPECT_TRUE(texts.contains("Turn &translate chat on"));
    EXPECT_EQ(texts.first(), "&Copy\tCtrl+C");

    panel->setTranslationEnabled(false);
    panel->canDelete = false;
    // A menu shows the state at the time it was built, so changed settings need a new one; reset()
    // deletes the old.
    menu.reset(view->buildContextMenu());
    texts.clear();
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_FALSE(texts.contains("&Delete chat history"));
    EXPECT_FALSE(texts.contains("Turn &translate chat on"));

    // The switch flips and is stored.
    view->onTranslateAct();
    EXPECT_TRUE(panel->autoTranslate());
    // The argument is the opposite of the expected value, so a call that merely hands it back
    // fails.
    EXPECT_TRUE(storedAutoTranslate(false));
    view->onTranslateAct();
    EXPECT_FALSE(storedAutoTranslate(true));
}

TEST_F(ChatHistoryViewTest, CtrlAloneCopiesTheSelection)
{
    make()->onRecvList({}, true);
    panel->addReceivedLine(chatLine(7, "Ann", "copy me", 10), false);
    ChatRecvText* view = panel->historyView();
    QApplication::clipboard()->clear();
    view->selectAll();
    // Presses Ctrl without a C: the modifier key alone must trigger the copy.
    QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().contains("copy me"));
}

} // namespace
