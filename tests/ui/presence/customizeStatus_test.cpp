// The custom status-message dialog driven with real key and mouse events: what it shows of the pane's
// entries, what OK sends (and in which order), Cancel, sign-out, fitting to the screen, the round trip
// through the loopback manager server, and grabs at both scales.
#include "presenceFixture.h"
#include "support/scaledRuns.h"
#include "ui/models/modelTestSupport.h"
#include "ui/presence/customizeStatusDlg.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using modeltest::presenceWire;
using modeltest::WireStatusMessage;

// Gives the pane a model with a session id and an own user id (2002) already set, so the pane can
// be tested without signing on to a server.
class SignedModel : public PaneModel {
public:
    SignedModel()
    {
        m_sessionGuid.bytes[0] = 1;
        setOwnId(2002);
    }
};

// Finds the entry by its data and not by its text. The isValid() test matters because an action
// without data also converts to the integer 0 and could be taken for an entry whose value is 0.
QAction* customEntry(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (a->data().isValid() && a->data().toInt() == PresenceWidget::kCustomEntry)
            return a;
    return nullptr;
}

// Sent status-message requests as "add <mode> <text>", "mod <id> <mode> <text>" and "del <id>".
QStringList statusRequests(const PaneModel& model)
{
    // Each sent pair of opcode and payload is turned back into a readable message. Reading moves
    // forward through the payload, so the session, user and tag that start every request must be
    // taken off in this order before the fields of the opcode.
    QStringList out;
    for (const auto& sent : model.sent) {
        std::unique_ptr<ObjMsg> m(testsupport::receivedMsg(sent.first, sent.second));
        Guid session;
        uint64_t user = 0;
        uint16_t tag = 0;
        m->readGuid(session);
        m->readU64(user);
        m->readU16(tag);
        uint64_t id = 0;
        uint8_t mode = 0;
        // The conditions do the reading as well as the choosing. The opcode is tested before any
        // field is read, so a branch for another opcode consumes nothing. A matching request that
        // is too short for its fields ends up as "other" and so fails the comparison in the test.
        if (sent.first == OP_STATUS_MSG_ADD && m->readU8(mode))
            out << QStringLiteral("add %1 %2").arg(mode).arg(m->readString());
        else if (sent.first == OP_STATUS_MSG_MOD && m->readU64(id) && m->readU8(mode))
            out << QStringLiteral("mod %1 %2 %3").arg(id).arg(mode).arg(m->readString());
        else if (sent.first == OP_STATUS_MSG_DEL && m->readU64(id))
            out << QStringLiteral("del %1").arg(id);
        else
            out << QStringLiteral("other %1").arg(sent.first);
        // Bytes left over mean the request carries more than the fields read above, which the
        // returned text alone would not show.
        EXPECT_FALSE(m->hasMore());
    }
    return out;
}

// Most cases use makePane() and look at what the model recorded; the round trip uses the server
// from the base fixture instead. Both reach the dialog through openDialog().
class CustomizeStatusTest : public PresenceTest {
protected:
    // Builds the three objects in order of dependence: the host refers to the model and the pane
    // to the host. The messages arrive as a presence response, the same way the pane would get
    // them from a manager.
    void makePane(const QList<WireStatusMessage>& messages)
    {
        model = std::make_unique<SignedModel>();
        host = std::make_unique<RecordingPresenceHost>(*model);
        pane = std::make_unique<PresenceWidget>(*host);
        model->pane = pane.get();
        model->deliver(OP_GET_PRESENCE_INFO_RESP, presenceWire({}, {}, messages));
        // Drops whatever was sent while the pane was set up, so that later checks see only
        // requests caused by the dialog.
        model->sent.clear();
    }
    // "Create custo&m..." of the own-status menu.
    CustomizeStatusDlg* openDialog()
    {
        // A function that returns a value cannot use ASSERT_*, so failures are recorded with
        // EXPECT_* and a null pointer may come back. Callers have to ASSERT on the result before
        // using it.
        QAction* entry = customEntry(pane->statusMenu());
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        // The test goes on right after trigger(), so opening the dialog must not block until it is
        // closed.
        entry->trigger();
        CustomizeStatusDlg* dialog = pane->statusDialog();
        EXPECT_TRUE(dialog);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }
    // The list has one entry per row, with empty fields as empty strings, so expected lists need
    // all five entries.
    static QStringList shownTexts(CustomizeStatusDlg* dialog, int mode)
    {
        QStringList out;
        for (int row = 0; row < CustomizeStatusDlg::kFieldsPerMode; ++row)
            out << dialog->field(mode, row)->text();
        return out;
    }
};

// The messages every edit case starts from: Available "Here" (id 5); Away "Back soon" (id 1); Do not
// disturb "Presenting" (id 2).
const QList<WireStatusMessage> kThreeSections = {
    { 5, 0, QStringLiteral("Here") },
    { 1, 1, QStringLiteral("Back soon") },
    { 2, 2, QStringLiteral("Presenting") },
};

TEST_F(CustomizeStatusTest, TheDialogShowsTheFirstFiveMessagesOfEachModeAndOkLeavesTheRestAlone)
{
    QList<WireStatusMessage> messages;
    // Seven Away messages with ids 11 to 17, two more than a section has fields for.
    for (int i = 1; i <= 7; ++i)
        messages << WireStatusMessage { uint64_t(10 + i), 1, QStringLiteral("Away %1").arg(i) };
    // The other modes are put between the Away messages, giving the id order 11, 40, 12, 13, 30,
    // 14 and so on. The dialog must pick by mode and cannot rely on messages of one mode being
    // adjacent.
    messages.insert(3, WireStatusMessage { 30, 2, QStringLiteral("Busy") });
    messages.insert(1, WireStatusMessage { 40, 0, QStringLiteral("Here") });
    makePane(messages);
    CustomizeStatusDlg* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->parentWidget(), pane.get());
    EXPECT_TRUE(dialog->isSizeGripEnabled());
    EXPECT_EQ(shownTexts(dialog, 1),
        QStringList({ QStringLiteral("Away 1"), QStringLiteral("Away 2"), QStringLiteral("Away 3"),
            QStringLiteral("Away 4"), QStringLiteral("Away 5") }));
    // Row 4 holds the fifth Away message, id 10 + 5. Ids 16 and 17 have no field.
    EXPECT_EQ(dialog->field(1, 4)->messageId(), 15u);
    EXPECT_EQ(shownTexts(dialog, 0), QStringList({ QStringLiteral("Here"), {}, {}, {}, {} }));
    EXPECT_EQ(shownTexts(dialog, 2), QStringList({ QStringLiteral("Busy"), {}, {}, {}, {} }));
    EXPECT_EQ(dialog->field(2, 0)->messageId(), 30u);
    // A field without a stored message has id 0.
    EXPECT_EQ(dialog->field(2, 1)->messageId(), 0u);
    EXPECT_EQ(dialog->field(1, 0)->cursorPosition(), 0);
    EXPECT_EQ(dialog->field(0, 0)->maxLength(), 64);
    EXPECT_TRUE(dialog->field(0, 0)->hasFocus());
    for (int mode = 0; mode < CustomizeStatusDlg::kModes; ++mode)
        for (int row = 0; row < CustomizeStatusDlg::kFieldsPerMode; ++row)
            EXPECT_FALSE(dialog->field(mode, row)->isChanged());

    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // Away 6 and Away 7 are not shown, and OK must not treat them as deleted. Nothing was edited,
    // so no request may go out at all.
    EXPECT_TRUE(model->sent.isEmpty()) << statusRequests(*model).join(", ").toStdString();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(CustomizeStatusTest, OkSendsOneRequestPerChangedFieldRowByRow)
{
    enum Kind { Append, Replace, TypeAndErase };
    struct Edit {
        int mode;
        int row;
        Kind kind;
        QString text;
    };
    struct Case {
        const char* name;
        QList<Edit> edits;
        bool ok;
        QStringList sent;
    };
    const QString longText(70, QLatin1Char('x'));
    // Rows are the outer order and modes the inner one. Away row 0 therefore goes out before
    // Available row 1, although the edits are made the other way round. A field with a stored id
    // gives "mod" or "del", an empty one "add", and blanks around the text are trimmed before it
    // is compared or sent.
    const Case cases[] = {
        { "trailing blanks after a stored text send nothing", { { 0, 0, Append, QStringLiteral("   ") } }, true, {} },
        { "emptying a stored Do not disturb message deletes it", { { 2, 0, Replace, QString() } }, true,
            { QStringLiteral("del 2") } },
        { "typing into an empty Away field and erasing it sends nothing",
            { { 1, 1, TypeAndErase, QStringLiteral("Lunch") } }, true, {} },
        { "Available 2 and Away 1 go out Away 1 first",
            { { 0, 1, Replace, QStringLiteral("  At my desk ") }, { 1, 0, Replace, QStringLiteral("Back at 3") } },
            true, { QStringLiteral("mod 1 1 Back at 3"), QStringLiteral("add 0 At my desk") } },
        { "restoring the stored text sends nothing", { { 1, 0, Replace, QStringLiteral("Back soon") } }, true, {} },
        { "the comparison is case-sensitive", { { 1, 0, Replace, QStringLiteral("back soon") } }, true,
            { QStringLiteral("mod 1 1 back soon") } },
        { "a text stops at 64 characters", { { 2, 1, Replace, longText } }, true,
            { QStringLiteral("add 2 ") + longText.left(64) } },
        { "Cancel sends nothing", { { 0, 0, Replace, QStringLiteral("Gone") }, { 2, 0, Replace, QString() } }, false,
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old pane has to go first, because makePane() replaces the model and the host it
        // refers to before it replaces the pane.
        pane.reset();
        makePane(kThreeSections);
        CustomizeStatusDlg* dialog = openDialog();
        ASSERT_TRUE(dialog);
        for (const Edit& e : c.edits) {
            StatusLineEdit* field = dialog->field(e.mode, e.row);
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_TRUE(field->hasFocus());
            switch (e.kind) {
            case Append:
                // The click may have put the cursor anywhere in the text, so End is needed before
                // appending.
                QTest::keyClick(field, Qt::Key_End);
                QTest::keyClicks(field, e.text);
                break;
            case Replace:
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                if (e.text.isEmpty())
                    QTest::keyClick(field, Qt::Key_Delete);
                else
                    QTest::keyClicks(field, e.text);
                break;
            case TypeAndErase:
                QTest::keyClicks(field, e.text);
                for (int i = 0; i < e.text.size(); ++i)
                    QTest::keyClick(field, Qt::Key_Backspace);
                EXPECT_TRUE(field->text().isEmpty());
                break;
            }
            // The flag says that the field was edited, not that its text differs. It is also set
            // where the stored text was typed again or new text was erased, cases in which OK
            // sends nothing.
            EXPECT_TRUE(field->isChanged());
        }
        QTest::mouseClick(c.ok ? dialog->okButton() : dialog->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(statusRequests(*model), c.sent);
    }
}

TEST_F(CustomizeStatusTest, ClosingReleasesTheDialogAndSignOutClosesIt)
{
    makePane(kThreeSections);
    // QPointer turns null when its object is destroyed, which lets the test tell a closed dialog
    // from a deleted one.
    QPointer<CustomizeStatusDlg> first = openDialog();
    ASSERT_TRUE(first);
    // A second "Create custom..." replaces the first dialog.
    QPointer<CustomizeStatusDlg> second = openDialog();
    ASSERT_TRUE(second);
    // Objects released with deleteLater() wait for the event loop; this carries out the pending
    // deletions now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(pane->statusDialog(), second.data());

    // The pane must forget the dialog at once, while the object itself may live until the deferred
    // deletion below. Signing out counts as giving up the edits, so nothing is sent.
    pane->onSignOut();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(pane->statusDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
    EXPECT_TRUE(model->sent.isEmpty());
}

TEST_F(CustomizeStatusTest, FittingKeepsTheDialogOnTheAvailableArea)
{
    // QRect::bottom() is top + height - 1, so a rectangle ending 2 above the area's bottom has
    // bottom 597.
    const QRect a(0, 0, 800, 600); // right 799, bottom 599
    struct Case {
        const char* name;
        QRect g;
        bool scrolled;
        int missing;
        QRect expected;
    };
    // In the second case the bottom is 400 + 300 - 1 = 699; moving it to 597 puts the top at 298.
    // In the last case 300 + 400 = 700 exceeds 600, so the height becomes 592 and the top 597 -
    // 591 = 6. Its x stays at 100, since only a dialog that is too tall to begin with is centred.
    const Case cases[] = {
        { "taller than the area: 8 shorter and centred", QRect(10, 30, 500, 900), false, 0, QRect(150, 4, 500, 592) },
        { "reaching below the bottom moves up to bottom - 2", QRect(100, 400, 500, 300), false, 0,
            QRect(100, 298, 500, 300) },
        { "above the top moves down to top + 2", QRect(100, -50, 500, 300), false, 0, QRect(100, 2, 500, 300) },
        { "inside stays", QRect(100, 100, 500, 300), false, 0, QRect(100, 100, 500, 300) },
        { "scrolled sections grow it to the needed height", QRect(100, 100, 500, 300), true, 120,
            QRect(100, 100, 500, 420) },
        { "grown below the bottom moves up", QRect(100, 300, 500, 300), true, 120, QRect(100, 178, 500, 420) },
        { "needing more than the area: 8 shorter, kept inside", QRect(100, 100, 500, 300), true, 400,
            QRect(100, 6, 500, 592) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CustomizeStatusDlg::fittedGeometry(c.g, a, c.scrolled, c.missing), c.expected);
    }

    // The dialog on the small screen of the offscreen platform.
    makePane(kThreeSections);
    CustomizeStatusDlg* dialog = openDialog();
    ASSERT_TRUE(dialog);
    QCoreApplication::processEvents();
    const QRect area = dialog->screen()->availableGeometry();
    // The results expected below are worked out for this area, so another screen size would make
    // them meaningless.
    ASSERT_EQ(area, a) << "the offscreen screen is 800 x 600";
    dialog->setGeometry(10, 30, 500, 900);
    // Called directly so that the check does not depend on when the timer fires.
    dialog->onTimerToUpdateGeometry();
    EXPECT_EQ(dialog->geometry(), QRect(150, 4, 500, 592));

    const int natural = dialog->sizeHint().height();
    ASSERT_LT(natural, 590);
    // Puts the dialog partly below the screen: with a natural height of 400 the top is 360 and the
    // bottom 759.
    dialog->setGeometry(100, 560 - natural / 2, 500, natural);
    QCoreApplication::processEvents();
    // A visible scroll bar would make the fitting grow the dialog; without one it may only move,
    // which the unchanged height below confirms.
    for (int mode = 0; mode < CustomizeStatusDlg::kModes; ++mode)
        ASSERT_FALSE(dialog->sectionArea(mode)->verticalScrollBar()->isVisible());
    dialog->onTimerToUpdateGeometry();
    EXPECT_EQ(dialog->geometry().bottom(), 597);
    EXPECT_EQ(dialog->geometry().height(), natural);
}

TEST_F(CustomizeStatusTest, TheManagersNewListRebuildsTheMenusAfterOk)
{
    startServer();
    signOnDev();
    ASSERT_TRUE(runUntil([&] { return pane->statusMessageCount() == 2; }));
    CustomizeStatusDlg* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->field(1, 0)->text(), QStringLiteral("Back soon"));
    QTest::mouseClick(dialog->field(0, 0), Qt::LeftButton);
    QTest::keyClicks(dialog->field(0, 0), QStringLiteral("At my desk"));
    QTest::mouseClick(dialog->field(1, 0), Qt::LeftButton);
    QTest::keyClick(dialog->field(1, 0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog->field(1, 0), QStringLiteral("Back at 3"));
    QTest::mouseClick(dialog->field(2, 0), Qt::LeftButton);
    QTest::keyClick(dialog->field(2, 0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog->field(2, 0), Qt::Key_Delete);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

    // One message is added and one deleted, so the count is 2 both before and after. The delete
    // count and the new text are what show that the manager's new list has arrived.
    ASSERT_TRUE(runUntil([&] {
        return server->countReceived(OP_STATUS_MSG_DEL) == 1 && pane->statusMessageCount() == 2
            && pane->statusMessageText(1) == QStringLiteral("At my desk");
    }));
    // Row by row: Available 1, Away 1, Do not disturb 1.
    EXPECT_EQ(server->receivedOpcodes().mid(server->receivedOpcodes().indexOf(OP_STATUS_MSG_ADD), 3),
        QList<uint16_t>({ OP_STATUS_MSG_ADD, OP_STATUS_MSG_MOD, OP_STATUS_MSG_DEL }));
    // The changed message keeps its place in the list, and the added one follows it with the next
    // id, 3.
    EXPECT_EQ(pane->statusMessageText(0), QStringLiteral("Back at 3"));
    EXPECT_EQ(pane->statusMessageMode(0), 1);
    EXPECT_EQ(pane->statusMessageMode(1), 0);
    EXPECT_EQ(pane->statusMessageId(1), 3u);
    QStringList menu;
    for (QAction* a : pane->statusMenu()->actions())
        if (!a->isSeparator())
            menu << a->text();
    const int available = menu.indexOf(QStringLiteral("&Available"));
    // indexOf() gives -1 when the entry is missing, so this stops before the slice below is taken
    // from a wrong position.
    ASSERT_GE(available, 0);
    // The menu groups messages under their mode: "At my desk" comes before "Back at 3" although it
    // is second in the list.
    EXPECT_EQ(menu.mid(available, 4),
        QStringList({ QStringLiteral("&Available"), QStringLiteral("At my desk"), QStringLiteral("Awa&y"),
            QStringLiteral("Back at 3") }));
    EXPECT_FALSE(menu.contains(QStringLiteral("Presenting")));
    // Closes dialogs still open and then runs their deferred deletion, so that none of them
    // reaches into the next test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<BaseDialog*>(w) && w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CustomizeStatusTest, TheDialogLooksRightAtBothScales)
{
    testsupport::runAtBothScales([&] {
        makePane({ { 5, 0, QStringLiteral("Here") }, { 6, 0, QStringLiteral("Working from home today") },
            { 1, 1, QStringLiteral("Back soon") }, { 2, 2, QStringLiteral("Presenting") },
            { 3, 2, QStringLiteral("In a meeting until 4") } });
        CustomizeStatusDlg* dialog = openDialog();
        ASSERT_TRUE(dialog);
        QCoreApplication::processEvents();
        // Only a non-empty result from saveGrab() is checked; the picture is not compared with
        // anything here.
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("customize-status-dialog")).isEmpty());
    });
}

} // namespace
