// The contacts page: the offline filter, the online notice, collapsed groups, drops, double clicks, the
// context menu, the group and contact commands with their confirmations, adding contacts, contact
// requests and the mail address, on a manager model fed with hand-built contact lists.
#include "presenceFixture.h"
#include "support/logCapture.h"
#include "support/markupProbe.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/addBuddyWidget.h"
#include "ui/invite/profileWidget.h"
#include "ui/models/modelTestSupport.h"
#include "ui/presence/confirmAddBuddyDlg.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/myPresenceTab.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QUrlQuery>
#include <functional>

namespace {

using namespace modeltest;

// Used both as the model's own id and as the id in the account record. A search result with this
// id is the user's own account, which can't be added.
constexpr uint64_t kOwnId = 2002;

// The u64 that ends at `fromEnd` bytes before the end of a sent payload.
uint64_t u64Before(const QByteArray& payload, int fromEnd)
{
    // The value is read high byte first. Without the cast to uint8_t a byte above 0x7F could be
    // sign-extended where char is signed and would overwrite the bytes already shifted up.
    uint64_t v = 0;
    // With a payload of 20 bytes and fromEnd 4, start is 20 - 4 - 8 = 8 and bytes 8 to 15 are
    // read. The payload needs at least fromEnd + 8 bytes, otherwise start is negative.
    const int start = payload.size() - fromEnd - 8;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | uint8_t(payload.at(start + i));
    return v;
}

// The order is that of topLevelWidgets(), which promises none, so tests with several dialogs open
// pick theirs by text or compare the count.
template<class T> QList<T*> visibleTopLevels()
{
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(w); t && w->isVisible())
            out << t;
    return out;
}

// Comparing the whole list checks the number of open dialogs along with their wording; an empty
// list means that no dialog is open.
QStringList texts(const QList<VDialog*>& dialogs)
{
    QStringList out;
    for (VDialog* d : dialogs)
        out << d->text();
    return out;
}

// Closing counts as an answer for some dialogs: an open contact request is declined by it, which
// adds to model->sent. Tests that count messages afterwards have to allow for that or clear the
// record first.
void closeAllDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((qobject_cast<BaseDialog*>(w) || qobject_cast<VDialogFlash*>(w) || qobject_cast<AddBuddyWidget*>(w))
            && w->isVisible())
            w->close();
    QCoreApplication::processEvents();
    // processEvents() does not carry out deleteLater() calls made at this loop level, so the
    // deletions are sent explicitly and no closed dialog lives on into the next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

WireContact contact(uint64_t id, uint64_t group, const QString& name, int state = 0)
{
    WireContact c;
    c.userId = id;
    c.groupId = group;
    c.state = state;
    c.first = name;
    c.last = QStringLiteral("L");
    c.display = name;
    c.email = name.toLower() + QStringLiteral("@example.test");
    return c;
}

// No server runs here. Tests hand replies straight to the model through deliver(), and what the
// pane would send is collected in model->sent, so each step takes effect at once and needs no
// waiting.
class ContactsTest : public PresenceTest {
protected:
    void SetUp() override
    {
        PresenceTest::SetUp();
        // The mail subjects contain this name, so it is fixed here for the texts that the mail
        // test expects.
        gProductName = QStringLiteral("Palvek");
        makeOfflinePane();
        model->setOwnId(kOwnId);
        // Permission 2 is the one that allows chatting: tests that want a user without it deliver
        // { 10 } instead.
        account({ 2, 10 }, 50);
    }
    void TearDown() override
    {
        // The dialogs report to the pane, so they are closed while the pane still exists.
        closeAllDialogs();
        PresenceTest::TearDown();
    }

    // May be called again during a test; the new record then replaces the permissions and the
    // contact limit that SetUp delivered.
    void account(const QList<int>& permissions, int maxContacts)
    {
        WireAccount a;
        a.userId = kOwnId;
        a.first = QStringLiteral("Dev");
        a.last = QStringLiteral("Test");
        a.display = QStringLiteral("Dev Test");
        a.language = QStringLiteral("en");
        a.email = QStringLiteral("dev@example.test");
        a.permissions = permissionBytes(permissions);
        // The limit travels as an unsigned 32-bit number, so a maxContacts of -1 arrives as
        // 4294967295. The pane treats that as a limit not yet known.
        a.attributes = { { MgrModel::kMaxContactsAttribute, uint32_t(maxContacts) } };
        model->deliver(OP_GET_USER_INFO_RESP, accountWire(a));
    }
    // Delivers a complete contact list that replaces the previous one. The rows are rebuilt, so
    // BuddyItem pointers and model indexes taken before the call must be looked up again.
    void list(const QList<QPair<uint64_t, QString>>& groups, const QList<WireContact>& contacts)
    {
        model->deliver(OP_GET_PRESENCE_INFO_RESP, presenceWire(groups, contacts));
    }
    // Reports a change of a single contact, the form that may raise the "now online" notice. An
    // online value of 0 means online; kOfflineState means offline.
    void status(uint64_t userId, int online, int mode, const QString& text)
    {
        Wire w;
        w.u64(0).u64(userId).u8(uint8_t(online)).u8(uint8_t(mode)).str(text);
        model->deliver(OP_AFK_STATUS, w);
    }
    // Carries the same leading fields as status() but under the opcode of a status list, with one
    // more number at the end. States set this way raise no notice, which makes it the means to
    // prepare a starting state quietly.
    void statusList(uint64_t userId, int online, int mode)
    {
        Wire w;
        w.u64(0).u64(userId).u8(uint8_t(online)).u8(uint8_t(mode)).str(QString()).u64(0);
        model->deliver(OP_GET_BUDDY_STATUS, w);
    }
    ContactsView* view() const { return pane->contactsView(); }
    // The view shows the rows through a proxy, so a model index has to be mapped before it is used
    // with the view. An unknown contact gives an invalid index.
    QModelIndex viewIndexOf(uint64_t userId) const
    {
        BuddyItem* item = model->findBuddyItem(userId);
        return item ? view()->mapFromSource(item->index()) : QModelIndex();
    }
    QModelIndex viewGroupIndex(uint64_t groupId) const
    {
        return view()->mapFromSource(model->buddyGroupIndex(groupId));
    }
    // Row numbers count within a group, so the parent index is needed as well. The contact must be
    // in the list, since an invalid index has row -1.
    bool hidden(uint64_t userId) const
    {
        const QModelIndex index = viewIndexOf(userId);
        return view()->isRowHidden(index.row(), index.parent());
    }
    // Returns the payloads of one opcode, oldest first. The record grows through the whole test,
    // so a test that wants to count from zero clears model->sent.
    QList<QByteArray> sentOf(uint16_t opcode) const
    {
        QList<QByteArray> out;
        for (const auto& s : model->sent)
            if (s.first == opcode)
                out << s.second;
        return out;
    }
    void selectRow(const QModelIndex& index)
    {
        // Replaces the selection instead of adding to it, and takes in the whole row, whichever
        // column the index points to.
        view()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void showPane()
    {
        pane->resize(400, 560);
        pane->show();
        pane->onLogonOK();
        // Positions taken from visualRect() and tool tips need a window that is really on screen,
        // hence the wait for exposure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    QStringList menuTexts(const ContactMenu& menu)
    {
        QStringList out;
        // Separators become "-" and the mnemonic ampersands stay in, so one list compares order,
        // grouping and shortcut letters together.
        for (QAction* a : menu.menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    void setPrefs(bool onlineOnly, bool popup, bool beep)
    {
        UserPrefs prefs;
        // The stored settings are loaded first so that saving changes just these three and keeps
        // the others. The pane picks the new values up in onOptionsChanged().
        prefs.load();
        prefs.showOnlineOnly = onlineOnly;
        prefs.popupAtOnline = popup;
        prefs.beepAtOnline = beep;
        prefs.save();
        pane->onOptionsChanged();
    }
};

TEST_F(ContactsTest, OfflineFilterHidesOnlyConfirmedOfflineContacts)
{
    setPrefs(true, true, true);
    list({ { 10, QStringLiteral("Friends") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben"), 1),
            contact(103, 10, QStringLiteral("Cid")) });
    // Of the two confirmed contacts only Cid is reported online. Ann has had no status and
    // therefore counts as offline.
    status(103, 0, 0, QString());
    pane->doShowOnlineOnly();
    EXPECT_TRUE(hidden(101));
    EXPECT_FALSE(hidden(102)); // a request sent by the user stays
    EXPECT_FALSE(hidden(103));
    // The menu entry states the opposite of the filter: unchecked while offline contacts are
    // hidden, checked once they are shown. The button below switches both over.
    EXPECT_FALSE(pane->contactsOptionsMenu()->actions().first()->isChecked());
    pane->onShowOnlineOnlyBtn();
    EXPECT_FALSE(hidden(101));
    EXPECT_TRUE(pane->contactsOptionsMenu()->actions().first()->isChecked());
}

TEST_F(ContactsTest, ComingOnlineShowsTheNoticeOnlyForASingleChangeWithPopupsOn)
{
    struct Case {
        const char* name;
        bool popup;
        bool single;
        bool expectNotice;
    };
    const Case cases[] = {
        { "single change, popup on", true, true, true },
        { "entry of a status list", true, false, false },
        { "popup and beep off", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup value is also passed for the beep, so the last case turns both off.
        setPrefs(false, c.popup, c.popup);
        list({ { 10, QStringLiteral("Friends") } }, { contact(101, 10, QStringLiteral("Ann")) });
        // A notice needs a change from offline to online. The offline state comes as a list entry,
        // which raises none itself, so a notice found later can stem only from the step under
        // test.
        statusList(101, kOfflineState, 0);
        ASSERT_EQ(model->findBuddyItem(101)->onlineState(), kOfflineState);
        if (c.single)
            status(101, 0, 1, QStringLiteral("Lunch"));
        else
            statusList(101, 0, 1);
        QStringList notices;
        for (VDialogFlash* f : visibleTopLevels<VDialogFlash>())
            notices << f->accessibleName();
        EXPECT_EQ(notices, c.expectNotice ? QStringList { QStringLiteral("Ann is now online") } : QStringList());
        EXPECT_EQ(model->findBuddyItem(101)->onlineState(), 0);
        EXPECT_EQ(model->findBuddyItem(101)->userMode(), 1);
        // A notice left open would be counted again in the next case.
        closeAllDialogs();
    }
    // A status for someone who is not in the contact list yields no row and no crash.
    EXPECT_EQ(pane->onBuddyPresenceChanged(999, 0, 0, QString(), true), nullptr);
}

// Contacts' names, addresses and status texts come from the server and from the contacts themselves.
TEST_F(ContactsTest, NamesAddressesAndStatusTextsShowMarkupAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    // Each entry puts one text where the user would see it and returns the widget that shows it.
    // The toolTip flag picks the check: tool tips are tested as a single label, the others as a
    // whole widget.
    struct Sink {
        const char* name;
        std::function<QWidget*(const QString&)> show;
        bool toolTip;
    };
    const Sink sinks[] = {
        { "now online notice",
            [this](const QString& t) -> QWidget* {
                setPrefs(false, true, false);
                list({ { 10, QStringLiteral("Friends") } }, { contact(101, 10, t) });
                statusList(101, kOfflineState, 0);
                status(101, 0, 1, QStringLiteral("Lunch"));
                // value(0) gives null when nothing was shown, so a missing widget reaches the
                // probe as null instead of being read past the end of the list.
                return visibleTopLevels<VDialogFlash>().value(0);
            },
            false },
        { "contact request question",
            [this](const QString& t) -> QWidget* {
                list({ { 10, QStringLiteral("Friends") } }, { contact(601, 10, t, 2) });
                return visibleTopLevels<ConfirmAddBuddyDlg>().value(0);
            },
            false },
        { "contact's address tool tip",
            [this](const QString& t) -> QWidget* {
                WireContact c = contact(101, 10, QStringLiteral("Ann"));
                c.email = t;
                list({ { 10, QStringLiteral("Friends") } }, { c });
                return MarkupProbe::shownToolTip(view(), viewIndexOf(101));
            },
            true },
        { "contact's status tool tip",
            [this](const QString& t) -> QWidget* {
                list({ { 10, QStringLiteral("Friends") } }, { contact(101, 10, QStringLiteral("Ann")) });
                status(101, 0, 1, t);
                // The status text is an item of its own in the contact's row, so its index is
                // mapped instead of the one from viewIndexOf.
                const QStandardItem* shown = model->findBuddyItem(101)->statusItem();
                return MarkupProbe::shownToolTip(view(), view()->mapFromSource(shown->index()));
            },
            true },
        { "own name",
            [this](const QString& t) -> QWidget* {
                pane->header()->setName(t);
                return pane->header()->nameLabel();
            },
            false },
        { "own status text",
            [this](const QString& t) -> QWidget* {
                pane->header()->setStatus(0, t);
                return pane->header()->statusTextLabel();
            },
            false },
    };
    showPane();
    for (const Sink& sink : sinks) {
        for (const QString& text : probe.texts()) {
            probe.pictureOpened();
            QWidget* shown = sink.show(text);
            if (sink.toolTip) {
                EXPECT_TRUE(probe.labelShowsAsText(qobject_cast<QLabel*>(shown), text)) << sink.name;
            } else {
                EXPECT_TRUE(probe.showsAsText(shown, text)) << sink.name << " with " << text.toStdString();
            }
            // The lookups take the first visible window of their type, so the one showing the
            // previous text has to be gone before the next is made.
            closeAllDialogs();
        }
    }
}

TEST_F(ContactsTest, CollapsedGroupsAreStoredInModelOrderAndRestoredWithoutRewriting)
{
    list({ { 40, QStringLiteral("Work") }, { 12, QStringLiteral("Family") }, { 7, QStringLiteral("Old") } },
        { contact(101, 40, QStringLiteral("Ann")), contact(102, 12, QStringLiteral("Ben")),
            contact(103, 7, QStringLiteral("Cid")) });
    // Work is collapsed before Family, yet 12 is stored before 40: the ids follow the order of the
    // groups in the model, not the order of the clicks.
    view()->collapse(viewGroupIndex(40));
    view()->collapse(viewGroupIndex(12));
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // Family sorts before Work.
    EXPECT_EQ(settings.value(QStringLiteral("collapsedGroups")).toString(), QStringLiteral("12,40"));
    EXPECT_EQ(pane->collapsedGroups(), (QList<uint64_t> { 12, 40 }));
    // The marker shows up any write: had the pane saved its groups while rebuilding the list, the
    // text would be replaced. It also proves that the restore below works from the ids the pane
    // keeps in memory, as "marker" holds none.
    settings.setValue(QStringLiteral("collapsedGroups"), QStringLiteral("marker"));
    list({ { 40, QStringLiteral("Work") }, { 7, QStringLiteral("Old") } },
        { contact(101, 40, QStringLiteral("Ann")), contact(103, 7, QStringLiteral("Cid")) });
    EXPECT_FALSE(view()->isExpanded(viewGroupIndex(40)));
    EXPECT_TRUE(view()->isExpanded(viewGroupIndex(7)));
    EXPECT_EQ(settings.value(QStringLiteral("collapsedGroups")).toString(), QStringLiteral("marker"));
    EXPECT_EQ(pane->collapsedGroups(), (QList<uint64_t> { 12, 40 })); // the vanished id stays until the next save
}

TEST_F(ContactsTest, DropOntoAnotherGroupAsksToMoveTheContact)
{
    showPane();
    list({ { 10, QStringLiteral("Friends") }, { 20, QStringLiteral("Work") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben")),
            contact(201, 20, QStringLiteral("Cid")) });
    // Rows inside a collapsed group have no rectangle to aim at, so every group is opened and the
    // layout brought up to date.
    view()->expandAll();
    QCoreApplication::processEvents();
    // The press makes the view remember the contact and its group as the source of a drag. No real
    // drag is started; the drop events are built by hand.
    auto pressOn = [&](uint64_t userId) {
        QTest::mousePress(
            view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->visualRect(viewIndexOf(userId)).center());
        QTest::mouseRelease(
            view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->visualRect(viewIndexOf(userId)).center());
    };
    // Sends enter, move and drop in the order Qt delivers them, to the viewport, where item views
    // receive them. The data is a mere "x", because the view takes the dragged contact from the
    // remembered press and looks at the format alone.
    auto drop = [&](uint64_t onto, const QString& format) {
        QMimeData data;
        data.setData(format, QByteArray("x"));
        const QPoint at = view()->visualRect(viewIndexOf(onto)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &move);
        QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &dropped);
        return std::make_pair(move.isAccepted(), dropped.isAccepted());
    };
    // The format that Qt's standard item model gives to its own drags.
    const QString ours = QStringLiteral("application/x-qstandarditemmodeldatalist");

    pressOn(101);
    EXPECT_EQ(view()->dragUserId(), 101u);
    EXPECT_EQ(view()->dragGroupId(), 10u);
    drop(102, ours); // its own group
    EXPECT_TRUE(sentOf(OP_PRESENCE_UPDATE_BUDDY).isEmpty());
    for (const char* foreign : { "application/x-dndfrompalvek", "application/x-dndfromvornik" }) {
        SCOPED_TRACE(foreign);
        // The remembered press is still in place, so it is the format that gets these drops
        // refused, not a missing source.
        const auto accepted = drop(201, QString::fromLatin1(foreign));
        EXPECT_FALSE(accepted.first);
        EXPECT_FALSE(accepted.second);
        EXPECT_TRUE(sentOf(OP_PRESENCE_UPDATE_BUDDY).isEmpty());
    }
    // Still the drag begun with the one press above: neither the drop within the group nor the
    // refused formats have cleared it.
    EXPECT_TRUE(drop(201, ours).first);
    const QList<QByteArray> moves = sentOf(OP_PRESENCE_UPDATE_BUDDY);
    ASSERT_EQ(moves.size(), 1);
    // The payload ends in two 8-byte ids and the 4-byte length of an empty text. The group
    // therefore ends 4 bytes before the end and the contact 4 + 8 = 12.
    EXPECT_EQ(u64Before(moves[0], 4 + 8), 101u); // contact, group, empty text
    EXPECT_EQ(u64Before(moves[0], 4), 20u);
    // A finished move forgets its source, so a further drop can't send it again.
    EXPECT_EQ(view()->dragUserId(), 0u);
}

TEST_F(ContactsTest, DoubleClickOnAGroupOrWithoutChatPermissionOnlyLogs)
{
    list({ { 10, QStringLiteral("Friends") } }, { contact(101, 10, QStringLiteral("Ann")) });
    QSignalSpy invites(pane.get(), &PresenceWidget::invite);
    testsupport::LogCapture log;
    pane->onDoubleClickedUser(viewGroupIndex(10));
    EXPECT_TRUE(log.lines().join('\n').contains(
        QStringLiteral("Error:  PresenceWidget::onDoubleClickedUser Not a valid user.")));
    EXPECT_EQ(invites.count(), 0);
    // A real double click selects the row first, so the test does the same.
    selectRow(viewIndexOf(101));
    pane->onDoubleClickedUser(viewIndexOf(101));
    EXPECT_EQ(invites.count(), 1);
    account({ 10 }, 50);
    pane->onDoubleClickedUser(viewIndexOf(101));
    // The spy counts over the whole test, so an unchanged 1 means that the second double click
    // invited nobody.
    EXPECT_EQ(invites.count(), 1);
    EXPECT_TRUE(log.lines().join('\n').contains(
        QStringLiteral("Error:  PresenceWidget::onDoubleClickedUser User Does NOT have permission to chat.")));
}

TEST_F(ContactsTest, ContextMenuContents)
{
    const QStringList tail { QStringLiteral("&Log out"), QStringLiteral("E&xit") };
    list({ { 10, QStringLiteral("Friends") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben"), 1) });
    const QStringList head { QStringLiteral("&Add contact"), QStringLiteral("Add contact &group") };
    EXPECT_EQ(menuTexts(pane->buildContactMenu(QModelIndex())), (head + QStringList { "-" } + tail));
    // A group row adds the two group commands, while the click on empty space above offers just
    // what applies everywhere.
    EXPECT_EQ(menuTexts(pane->buildContactMenu(viewGroupIndex(10))),
        (head + QStringList { "Delete grou&p", "&Rename group", "-" } + tail));
    // One group: no move submenu.
    EXPECT_EQ(menuTexts(pane->buildContactMenu(viewIndexOf(101))),
        (head + QStringList { "-", "&Chat", "&View profile", "-", "&Delete contact", "-" } + tail));

    list({ { 10, QStringLiteral("Friends") }, { 20, QStringLiteral("Work") }, { 30, QStringLiteral("Zoo") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben"), 1) });
    const ContactMenu onAnn = pane->buildContactMenu(viewIndexOf(101));
    EXPECT_EQ(menuTexts(onAnn),
        (head + QStringList { "&Move to the group", "-", "&Chat", "&View profile", "-", "&Delete contact", "-" }
            + tail));
    ASSERT_NE(onAnn.moveMenu, nullptr);
    // The contact's own group is left out of the targets, which is also why a single group gives
    // no submenu at all.
    QStringList moveTargets;
    for (QAction* a : onAnn.moveMenu->actions())
        moveTargets << a->text();
    EXPECT_EQ(moveTargets, (QStringList { "Work", "Zoo" }));
    // A pending contact: no chat, no profile.
    EXPECT_EQ(menuTexts(pane->buildContactMenu(viewIndexOf(102))),
        (head + QStringList { "&Move to the group", "-", "&Delete contact", "-" } + tail));

    // A contact list arriving while the menu runs: the move goes by the kept ids.
    list({ { 10, QStringLiteral("Friends") }, { 20, QStringLiteral("Work") }, { 30, QStringLiteral("Zoo") } },
        { contact(101, 10, QStringLiteral("Ann")) });
    // The targets are Work and Zoo, so index 1 is Zoo with id 30. The menu was built for rows that
    // the new list has replaced, and the move must still name contact 101.
    pane->runContactMenuAction(onAnn, onAnn.moveMenu->actions().at(1));
    const QList<QByteArray> moves = sentOf(OP_PRESENCE_UPDATE_BUDDY);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(u64Before(moves[0], 4 + 8), 101u);
    EXPECT_EQ(u64Before(moves[0], 4), 30u);

    // Without chat permission but with profiles.
    account({ 10 }, 50);
    EXPECT_EQ(menuTexts(pane->buildContactMenu(viewIndexOf(101))),
        (head + QStringList { "&Move to the group", "-", "&View profile", "-", "&Delete contact", "-" } + tail));
}

TEST_F(ContactsTest, GroupNamesAndGroupDeletion)
{
    list({ { 10, QStringLiteral("Friends") } }, {});
    // Blank: refused by the question dialog itself.
    pane->onAddBuddyGroup();
    ASSERT_NE(pane->addGroupDialog(), nullptr);
    pane->addGroupDialog()->lineEdit()->setText(QStringLiteral("   "));
    // The spy has to be in place before onOK(), since the signal would be emitted during that
    // call.
    QSignalSpy textOk(pane->addGroupDialog(), &VQuestionDlg::textOk);
    pane->addGroupDialog()->onOK();
    EXPECT_EQ(textOk.count(), 0);
    closeAllDialogs();

    pane->onNewBuddyGroupString(QStringLiteral("FRIENDS"));
    EXPECT_EQ(texts(visibleTopLevels<VDialog>()),
        QStringList { QStringLiteral("Sorry, that group name already exists. (Names are case-insensitive)") });
    closeAllDialogs();
    pane->onNewBuddyGroupString(QStringLiteral("  Work "));
    ASSERT_EQ(sentOf(OP_PRESENCE_ADD_GROUP).size(), 1);
    // The name is the last field of the message, so endsWith() shows that the trailing blank was
    // cut off.
    EXPECT_TRUE(sentOf(OP_PRESENCE_ADD_GROUP)[0].endsWith(QByteArray("Work")));

    // The last group, even empty.
    pane->confirmDeleteGroup(model->findBuddyGroup(10));
    EXPECT_EQ(texts(visibleTopLevels<VDialog>()),
        QStringList { QStringLiteral("At least one group is required. You can't delete the last group.") });
    closeAllDialogs();

    list({ { 10, QStringLiteral("Friends") }, { 20, QStringLiteral("Work") } },
        { contact(101, 10, QStringLiteral("Ann")) });
    // With two groups the rule about the last group no longer applies, and the refusal comes from
    // Ann being in Friends.
    pane->confirmDeleteGroup(model->findBuddyGroup(10));
    EXPECT_EQ(texts(visibleTopLevels<VDialog>()),
        QStringList { QStringLiteral("You can't delete a group that has contacts.") });
    closeAllDialogs();

    pane->onRenameGroup(model->findBuddyGroup(20));
    ASSERT_NE(pane->renameGroupDialog(), nullptr);
    EXPECT_EQ(pane->renameGroupDialog()->lineEdit()->text(), QStringLiteral("Work"));
    // The name differs from the current one in case alone, so nothing is sent.
    pane->onRenameBuddyGroupString(QStringLiteral("work"));
    EXPECT_TRUE(sentOf(OP_PRESENCE_RENAME_GROUP).isEmpty());
    closeAllDialogs();
    // The group was remembered by onRenameGroup(), so the new name still finds it although the
    // question has been closed.
    pane->onRenameBuddyGroupString(QStringLiteral("Jobs"));
    ASSERT_EQ(sentOf(OP_PRESENCE_RENAME_GROUP).size(), 1);

    pane->confirmDeleteGroup(model->findBuddyGroup(20));
    QList<VDialog*> asked = visibleTopLevels<VDialog>();
    ASSERT_EQ(asked.size(), 1);
    // The question still says Work: a rename changes the model when the server answers, and no
    // answer was delivered here.
    EXPECT_EQ(asked[0]->text(), QStringLiteral("Delete group - Work?"));
    QTest::mouseClick(asked[0]->okButton(), Qt::LeftButton);
    EXPECT_EQ(sentOf(OP_PRESENCE_DEL_GROUP).size(), 1);
}

TEST_F(ContactsTest, DeleteConfirmationsKeepTheirOwnUserIdAcrossANewContactList)
{
    list({ { 10, QStringLiteral("Friends") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben")) });
    pane->confirmDeleteContact(model->findBuddyItem(102));
    // The rows are freed and built again while the question is open.
    list({ { 10, QStringLiteral("Friends") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben")) });
    // The question outlives the row it was opened for, so it has to carry the id and the name
    // itself. A kept item pointer would refer to freed memory by now.
    QList<VDialog*> asked = visibleTopLevels<VDialog>();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0]->text(), QStringLiteral("Are you sure you want to remove Ben from your contacts?"));
    QTest::mouseClick(asked[0]->okButton(), Qt::LeftButton);
    ASSERT_EQ(sentOf(OP_PRESENCE_DEL_BUDDY).size(), 1);
    EXPECT_EQ(u64Before(sentOf(OP_PRESENCE_DEL_BUDDY)[0], 0), 102u);
    closeAllDialogs();
    model->sent.clear();

    // Two confirmations each delete their own contact, in whichever order they are answered.
    pane->confirmDeleteContact(model->findBuddyItem(101));
    pane->confirmDeleteContact(model->findBuddyItem(102));
    asked = visibleTopLevels<VDialog>();
    ASSERT_EQ(asked.size(), 2);
    // Ann's question is answered first whatever the order of the windows, so the order of the
    // deletes below is certain.
    for (VDialog* d : asked)
        if (d->text().contains(QStringLiteral("Ann")))
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
    // The list is fetched again because Ann's answered dialog is no longer visible; what remains
    // is the question about Ben.
    for (VDialog* d : visibleTopLevels<VDialog>())
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    const QList<QByteArray> deletes = sentOf(OP_PRESENCE_DEL_BUDDY);
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(u64Before(deletes[0], 0), 101u);
    EXPECT_EQ(u64Before(deletes[1], 0), 102u);

    // A contact gone meanwhile sends nothing.
    model->sent.clear();
    // The id is looked up again when the question is answered. Ann is missing from the newer list
    // by then, so the Yes has nothing to delete.
    pane->confirmDeleteContact(model->findBuddyItem(101));
    list({ { 10, QStringLiteral("Friends") } }, { contact(102, 10, QStringLiteral("Ben")) });
    asked = visibleTopLevels<VDialog>();
    ASSERT_EQ(asked.size(), 1);
    QTest::mouseClick(asked[0]->okButton(), Qt::LeftButton);
    EXPECT_TRUE(sentOf(OP_PRESENCE_DEL_BUDDY).isEmpty());
}

TEST_F(ContactsTest, AddingContactsIsRefusedAtTheMaximumAndForKnownContacts)
{
    // A null refusal stands for a case in which the dialog must open.
    struct Case {
        int maximum;
        int contacts;
        const char* refusal;
    };
    const Case cases[] = {
        // Before the account record the limit is unknown: refused, but never with that number.
        { -1, 0, "Your account details have not arrived yet. Please try again in a moment." },
        { 50, 49, nullptr },
        { 50, 50, "Sorry, the maximum number of contacts (50) has been reached." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contacts);
        account({ 2, 10 }, c.maximum);
        QList<WireContact> contacts;
        // The contacts alternate between the groups, even numbers in 10 and odd ones in 20. Fifty
        // make 25 in each, so the refusal shows that the limit counts all groups together.
        for (int i = 0; i < c.contacts; ++i)
            contacts << contact(5000 + i, i % 2 ? 20 : 10, QStringLiteral("C%1").arg(i));
        list({ { 10, QStringLiteral("Friends") }, { 20, QStringLiteral("Work") } }, contacts);
        pane->onAddContact();
        if (c.refusal) {
            EXPECT_EQ(pane->addContactWindow(), nullptr);
            EXPECT_EQ(texts(visibleTopLevels<VDialog>()), QStringList { QString::fromLatin1(c.refusal) });
        } else {
            ASSERT_NE(pane->addContactWindow(), nullptr);
            EXPECT_EQ(pane->addContactWindow()->groupId(), 10u); // nothing selected: the first group
        }
        closeAllDialogs();
        // Makes the pane forget its window, so the next case does not find the one opened here.
        pane->onCloseAddContact();
    }
    account({ 2, 10 }, 50);
    // Contact 301 is in the list but in no group and with state 5, an entry that doesn't count as
    // a contact already added.
    list({ { 10, QStringLiteral("Friends") }, { 7, QStringLiteral("Work") } },
        { contact(101, 7, QStringLiteral("Ann")), contact(301, 0, QStringLiteral("Out"), 5) });
    selectRow(viewIndexOf(101));
    pane->onAddContact();
    ASSERT_NE(pane->addContactWindow(), nullptr);
    // With a contact selected the dialog takes that contact's group, although Friends comes first.
    EXPECT_EQ(pane->addContactWindow()->groupId(), 7u);

    QSignalSpy adds(pane->addContactWindow(), &AddBuddyWidget::addMyBuddy);
    QTest::keyClicks(pane->addContactWindow()->emailField(), QStringLiteral("dev@example.test"));
    // The search result is handed to the pane directly, as if the server had found the user's own
    // account.
    pane->onSearchForBuddyResult(kOwnId, "Dev", "Test", "dev@example.test", QString(), QString(), false);
    QTest::mouseClick(pane->addContactWindow()->addButton(), Qt::LeftButton);
    // The dialog does pass the request on; it is the pane that refuses it, before a message is
    // sent.
    EXPECT_EQ(adds.count(), 1);
    EXPECT_EQ(
        texts(visibleTopLevels<VDialog>()), QStringList { QStringLiteral("You can't add yourself as a contact.") });
    closeAllDialogs();
    pane->sendAddBuddy(7, 101);
    EXPECT_EQ(texts(visibleTopLevels<VDialog>()), QStringList { QStringLiteral("You've already added that Contact.") });
    EXPECT_TRUE(sentOf(OP_PRESENCE_ADD_BUDDY).isEmpty());
    closeAllDialogs();
    // Both adds go out: the entry with state 5 may be asked again, and 401 is not in the list at
    // all.
    pane->sendAddBuddy(7, 301);
    pane->sendAddBuddy(7, 401);
    const QList<QByteArray> sentAdds = sentOf(OP_PRESENCE_ADD_BUDDY);
    ASSERT_EQ(sentAdds.size(), 2);
    EXPECT_EQ(u64Before(sentAdds[0], 0), 301u);
    // The message ends with the group and then the contact, so the group lies 8 bytes before the
    // end.
    EXPECT_EQ(u64Before(sentAdds[0], 8), 7u);
    EXPECT_EQ(u64Before(sentAdds[1], 0), 401u);
}

TEST_F(ContactsTest, ThePanesOwnEmailFieldSearchesOnlyForAnAddress)
{
    list({ { 10, QStringLiteral("Friends") } }, { contact(101, 10, QStringLiteral("Ann")) });
    // Blank text is ignored without a message, text that is no address brings the error, and
    // blanks around a valid address do not stop the search.
    struct Case {
        const char* text;
        bool searched;
        const char* message;
    };
    const Case cases[] = {
        { "   ", false, nullptr },
        { "not an address", false, "Email address has invalid format" },
        { " ann@example.test ", true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        model->sent.clear();
        pane->addByEmailField()->setText(QString::fromLatin1(c.text));
        pane->onAddContactByEmail();
        EXPECT_EQ(sentOf(OP_PRESENCE_SEARCH).size(), c.searched ? 1 : 0);
        EXPECT_EQ(texts(visibleTopLevels<VDialog>()),
            c.message ? QStringList { QString::fromLatin1(c.message) } : QStringList());
        closeAllDialogs();
    }
    EXPECT_FALSE(pane->addByEmailField()->isVisible());
    pane->addByEmailField()->setText(QStringLiteral("new@example.test"));
    pane->onSendEmailAccountInvite();
    EXPECT_EQ(sentOf(OP_PRESENCE_INVITE_USER).size(), 1);
    // The field is emptied once the invitation is sent, so the same address isn't sent again by
    // accident.
    EXPECT_TRUE(pane->addByEmailField()->text().isEmpty());
}

TEST_F(ContactsTest, ContactRequestsAreAnsweredAndSignOutDeclinesNothing)
{
    showPane();
    // One confirmed contact, two open requests, one declined entry and one with state 4, so a
    // single list exercises every kind of handling.
    list({ { 10, QStringLiteral("Friends") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(601, 10, QStringLiteral("Req"), 2),
            contact(602, 10, QStringLiteral("Ask"), 2), contact(603, 10, QStringLiteral("Nay"), 3),
            contact(604, 10, QStringLiteral("Gone"), 4) });
    QList<ConfirmAddBuddyDlg*> dialogs = visibleTopLevels<ConfirmAddBuddyDlg>();
    ASSERT_EQ(dialogs.size(), 2);
    // The later queue entry first: the pane remembers the one shown last.
    ASSERT_NE(pane->requestDialog(), nullptr);
    // The entries are worked off from the end of the list: 602 is asked first and 601 last, so 601
    // is the one remembered.
    EXPECT_EQ(pane->requestDialog()->requesterId(), 601u);
    EXPECT_EQ(texts(visibleTopLevels<VDialog>()),
        QStringList { QStringLiteral("Nay has declined to be added as a contact.") });
    QList<uint64_t> deleted;
    for (const QByteArray& p : sentOf(OP_PRESENCE_DEL_BUDDY))
        deleted << u64Before(p, 0);
    // The order is from the end here too, 604 before 603. Both entries are deleted, but only the
    // declined one brings a notice.
    EXPECT_EQ(deleted, (QList<uint64_t> { 604, 603 }));
    closeAllDialogs(); // the notice; closing also closes the request dialogs: they decline
    QCoreApplication::processEvents();
    const QList<QByteArray> answers = sentOf(OP_PRESENCE_ADD_BUDDY_RESP);
    ASSERT_EQ(answers.size(), 2);
    // The last byte of an answer is the decision, 0 for no and 1 for yes; the requester's id
    // stands right before it.
    for (const QByteArray& a : answers)
        EXPECT_EQ(uint8_t(a.at(a.size() - 1)), 0);

    // A later list reaches state-3 entries no more; a Yes sends 1.
    model->sent.clear();
    list({ { 10, QStringLiteral("Friends") } }, { contact(605, 10, QStringLiteral("New"), 2) });
    dialogs = visibleTopLevels<ConfirmAddBuddyDlg>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->questionLabel()->text(),
        QStringLiteral("New would like to add you as a contact.\nDo you want to accept?"));
    QPointer<ConfirmAddBuddyDlg> answered(dialogs[0]);
    QTest::mouseClick(dialogs[0]->yesButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answered.isNull()); // an answered dialog is released, not only hidden
    ASSERT_EQ(sentOf(OP_PRESENCE_ADD_BUDDY_RESP).size(), 1);
    EXPECT_EQ(uint8_t(sentOf(OP_PRESENCE_ADD_BUDDY_RESP)[0].back()), 1);
    EXPECT_EQ(u64Before(sentOf(OP_PRESENCE_ADD_BUDDY_RESP)[0], 1), 605u);
    list({ { 10, QStringLiteral("Friends") } }, { contact(605, 10, QStringLiteral("New"), 2) });
    closeAllDialogs();

    // Signing out with two open dialogs: nothing declined, no dialog left.
    model->sent.clear();
    list({ { 10, QStringLiteral("Friends") } },
        { contact(606, 10, QStringLiteral("One"), 2), contact(607, 10, QStringLiteral("Two"), 2) });
    ASSERT_EQ(visibleTopLevels<ConfirmAddBuddyDlg>().size(), 2);
    // Cleared after the list was delivered, so that whatever is found later was sent by signing
    // out.
    model->sent.clear();
    pane->onSignOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(visibleTopLevels<ConfirmAddBuddyDlg>().isEmpty());
    EXPECT_TRUE(sentOf(OP_PRESENCE_ADD_BUDDY_RESP).isEmpty());
    EXPECT_EQ(pane->requestDialog(), nullptr);
}

TEST_F(ContactsTest, ProfileAsksForThePictureAndTheArrivingPictureRefreshesIt)
{
    WireContact ann = contact(101, 10, QStringLiteral("Ann"));
    // The stamp is the picture's version. The request for the picture has to name it along with
    // the contact, as (101, 77).
    ann.stamp = 77;
    list({ { 10, QStringLiteral("Friends") } }, { ann });
    pane->onViewProfile(model->findBuddyItem(101));
    ProfileWidget* profile = pane->profileDialog();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->m_userId, 101u);
    ASSERT_FALSE(model->imageRequests.isEmpty());
    EXPECT_EQ(model->imageRequests.last(), MgrApi::ImageRequest(101, 77));
    // A pixmap's cache key changes when its content is replaced, so a different key shows that the
    // open profile took the new picture.
    const qint64 before = profile->pictureLabel()->pixmap(Qt::ReturnByValue).cacheKey();
    QImage face(64, 64, QImage::Format_RGB32);
    face.fill(Qt::red);
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "JPG");
    // The picture arrives with stamp 78, newer than the one asked for, and is still shown.
    model->onProfileImage(101, 78, 0, 0, jpg);
    EXPECT_NE(profile->pictureLabel()->pixmap(Qt::ReturnByValue).cacheKey(), before);
    // JPG is lossy, so the red is tested against a threshold and not for an exact colour.
    EXPECT_EQ(profile->pictureLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(48, 48).red() > 200, true);
    QTest::mouseClick(profile->closeProfileButton(), Qt::LeftButton);
    EXPECT_EQ(pane->profileDialog(), nullptr);

    // Escape ends it the same way: the pane forgets it and the next "View profile" opens a new one.
    pane->onViewProfile(model->findBuddyItem(101));
    QPointer<ProfileWidget> second(pane->profileDialog());
    ASSERT_FALSE(second.isNull());
    QTest::keyClick(second, Qt::Key_Escape);
    // The pane lets go of the profile at once, before the widget itself is deleted; the deferred
    // deletion below completes it.
    EXPECT_EQ(pane->profileDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    pane->onViewProfile(model->findBuddyItem(101));
    ASSERT_NE(pane->profileDialog(), nullptr);
    EXPECT_EQ(pane->profileDialog()->valueLabel(ProfileWidget::EmailRow)->text(), QStringLiteral("ann@example.test"));
    // The contact list carries no country: the contact's default one is shown.
    EXPECT_EQ(pane->profileDialog()->valueLabel(ProfileWidget::CountryRow)->text(), QStringLiteral("United States"));
    pane->profileDialog()->close();
}

TEST_F(ContactsTest, MailSubjectsForOneOfflineContactAndForTwo)
{
    list({ { 10, QStringLiteral("Friends") } },
        { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben")) });
    // Neither contact has a status, so both are offline. A single offline contact gets the "is
    // looking for you" subject, several get the general one.
    selectRow(viewIndexOf(101));
    QUrl url = pane->contactsMailUrl();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("ann@example.test"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("Dev Test (dev@example.test) is looking for you in Palvek"));
    selectRow(viewGroupIndex(10)); // a group row stands for all its contacts
    url = pane->contactsMailUrl();
    EXPECT_EQ(url.path(), QStringLiteral("ann@example.test;ben@example.test"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("Dev Test (dev@example.test) sent you a message from Palvek"));

    // An address from the server cannot add headers.
    WireContact hostile = contact(103, 10, QStringLiteral("Eve"));
    // In a mail link a bare "?" ends the address and "&" starts another field. Unless these
    // characters are encoded, the address would bring along a bcc and a second subject.
    hostile.email = QStringLiteral("eve@example.test?bcc=all@example.test&subject=x");
    list({ { 10, QStringLiteral("Friends") } }, { hostile });
    selectRow(viewIndexOf(103));
    url = pane->contactsMailUrl();
    const QUrlQuery query(url);
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("bcc")));
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("subject")).size(), 1);
}

TEST_F(ContactsTest, ContactsPageWithItsMenuAndARequestAtBothScales)
{
    testsupport::runAtBothScales([this] {
        for (const bool faces : { true, false }) {
            closeAllDialogs();
            // The pane goes before the model it shows. Each round then starts from a fresh pair,
            // so the own id and the account that SetUp delivered have to be given again.
            pane.reset();
            model.reset();
            makeOfflinePane();
            model->setOwnId(kOwnId);
            account({ 2, 10 }, 50);
            // The button further down switches the pictures over, so each round has to begin with
            // them on; otherwise the second would turn them on and not off.
            setFacesOn(true);
            pane->resize(uiScaled(400, pane->screen()), uiScaled(560, pane->screen()));
            showPane();
            list({ { 10, QStringLiteral("Friends") }, { 20, QStringLiteral("Work") } },
                { contact(101, 10, QStringLiteral("Ann")), contact(102, 10, QStringLiteral("Ben"), 1),
                    contact(201, 20, QStringLiteral("Cid")) });
            status(201, 0, 1, QStringLiteral("In a meeting"));
            QImage face(64, 64, QImage::Format_RGB32);
            face.fill(QColor(0x3A, 0x7B, 0xD5));
            QByteArray jpg;
            QBuffer buffer(&jpg);
            buffer.open(QIODevice::WriteOnly);
            face.save(&buffer, "JPG");
            model->onProfileImage(201, 5, 0, 0, jpg);
            // Cid coming online may have raised a notice, which must not appear in the grabs.
            closeAllDialogs();
            if (!faces)
                pane->onViewPeopleImagesBtn();
            // Without pictures the icon keeps its width of 50 and shrinks in height to 16, which
            // makes the rows low.
            EXPECT_EQ(view()->iconSize(), faces ? QSize(50, 50) : QSize(50, 16));
            pane->onContactsTab();
            QCoreApplication::processEvents();
            const QString look = faces ? QStringLiteral("Pictures") : QStringLiteral("NoPictures");
            ASSERT_FALSE(testsupport::saveGrab(pane.get(), QStringLiteral("Contacts.page") + look).isEmpty());
            if (faces) {
                ContactMenu menu = pane->buildContactMenu(viewIndexOf(101));
                // popup() returns at once, whereas exec() would block the test until someone chose
                // an entry.
                menu.menu->popup(pane->mapToGlobal(QPoint(40, 200)));
                QCoreApplication::processEvents();
                ASSERT_FALSE(testsupport::saveGrab(menu.menu.get(), QStringLiteral("Contacts.menu")).isEmpty());
                menu.menu->hide();
                list({ { 10, QStringLiteral("Friends") } }, { contact(601, 10, QStringLiteral("Req"), 2) });
                ConfirmAddBuddyDlg* request = pane->requestDialog();
                ASSERT_NE(request, nullptr);
                QCoreApplication::processEvents();
                ASSERT_FALSE(testsupport::saveGrab(request, QStringLiteral("Contacts.request")).isEmpty());
                // Signing out closes the request without declining it and leaves no dialog behind
                // for the next round.
                pane->onSignOut();
            }
        }
    });
    // The last round leaves the pictures off, and the setting outlasts the pane, so it is turned
    // on again for the tests that follow.
    setFacesOn(true);
}

} // namespace
