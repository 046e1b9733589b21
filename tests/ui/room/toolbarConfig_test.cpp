// The tool-bar configuration: its stored text form, the defaults per role and session kind, loading at
// room entry, the "Add or remove buttons" dialog and the tool bar's collapse.
#include "roomLifecycleSupport.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"
#include "ui/room/customizeToolbarDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Removes what these tests can leave in the user's settings: the stored text for kinds 2, 3 and 77
// and the showMoreButtons value. The window fixture calls it before and after a test, because a
// stored text wins over the option text and the role defaults and would change what the next
// window loads.
void forgetStoredConfigs()
{
    // Opens the same organisation, application name and group as storedSetting(), so what is
    // cleared here is what is read there.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    s.beginGroup(QStringLiteral("Settings"));
    for (int kind : { 2, 3, 77 })
        s.remove(ToolbarConfig::settingsKey(kind));
    s.remove(QStringLiteral("showMoreButtons"));
}

// Reads through a QSettings object of its own, so the answer comes from the store and not from a
// window's record. An absent key gives an invalid QVariant, which lets a test tell a removed value
// from a stored false.
QVariant storedSetting(const QString& key)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    s.beginGroup(QStringLiteral("Settings"));
    return s.value(key);
}

// Collects the set flags in ascending order, so one comparison with an expected list catches a
// missing flag as well as an extra one.
QList<int> flagsOn(const ToolbarConfig& c)
{
    QList<int> on;
    for (int i = 0; i < ToolbarConfig::kButtonCount; ++i)
        if (c.flag(i))
            on << i;
    return on;
}

TEST(ToolbarConfigTest, StoredTextRoundTrips)
{
    struct Case {
        const char* text;
        QList<int> flags;
    };
    // Case matters. "None" as a whole word means no flags, while "none" is read letter by letter:
    // o gives 1, n gives 7 and e gives 14, the second n adding nothing. Capitals, digits, spaces
    // and unknown letters are skipped, so "p1cXz " equals "pcz" and "PCZ" sets nothing.
    const Case cases[] = {
        { "pcz", { 0, 2, 17 } },
        { "zcp", { 0, 2, 17 } },
        { "pczc", { 0, 2, 17 } },
        { "p1cXz ", { 0, 2, 17 } },
        { "none", { 1, 7, 14 } },
        { "None", {} },
        { "xyz!", { 17 } },
        { "PCZ", {} },
        { "pocqhasnwfkrimevtz", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 } },
    };
    for (const Case& c : cases) {
        // A new record for each row keeps one row's flags out of the next. The rows that expect an
        // empty list also show that fromString() replaces the flags the record holds and does not
        // add to them.
        ToolbarConfig config(2, 1);
        config.fromString(QString::fromLatin1(c.text));
        EXPECT_EQ(flagsOn(config), c.flags) << c.text;
    }
    ToolbarConfig config(2, 1);
    config.clear();
    EXPECT_EQ(config.toString(), QStringLiteral("None"));
    // Set in the order 17, 0, 2 but written as "pcz", which is 0, 2, 17: the text follows the flag
    // numbers and not the order of the calls.
    for (int f : { 17, 0, 2 })
        config.setFlag(f, true);
    EXPECT_EQ(config.toString(), QStringLiteral("pcz"));
    // Flag 16 has no control and is carried through unchanged.
    config.fromString(QStringLiteral("tp"));
    EXPECT_EQ(config.toString(), QStringLiteral("pt"));
}

TEST(ToolbarConfigTest, DefaultsFollowRoleAndSessionKind)
{
    struct Case {
        int kind;
        int role;
        QList<int> flags;
    };
    // For kind 2, roles 0, 1 and 2 share one set; role 3, the participant, gains flag 5 and loses
    // 10 and 11. Kind 77, the private call, takes 3 and 10 away from role 1, and 3 and 5 away from
    // role 3. Kind 3 gives a participant the same set as kind 2.
    const Case cases[] = {
        { 2, 1, { 0, 1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 14, 15 } },
        { 2, 0, { 0, 1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 14, 15 } },
        { 2, 2, { 0, 1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 14, 15 } },
        { 77, 1, { 0, 1, 2, 4, 6, 9, 11, 12, 13, 14, 15 } },
        { 2, 3, { 0, 1, 2, 3, 4, 5, 6, 9, 12, 13, 14, 15 } },
        { 3, 3, { 0, 1, 2, 3, 4, 5, 6, 9, 12, 13, 14, 15 } },
        { 77, 3, { 0, 1, 2, 4, 6, 9, 12, 13, 14, 15 } },
    };
    for (const Case& c : cases) {
        ToolbarConfig config;
        // Set beforehand so that the loop below proves something: with a record whose transient
        // flags had not been touched, it could not tell that resetToDefaults() clears them.
        config.setTransient(ToolbarConfig::TransientChat, true);
        config.resetToDefaults(c.kind, c.role);
        EXPECT_EQ(flagsOn(config), c.flags) << c.kind << "/" << c.role;
        EXPECT_EQ(config.sessionKind(), c.kind);
        EXPECT_EQ(config.role(), c.role);
        for (int t = 0; t < ToolbarConfig::kTransientCount; ++t)
            EXPECT_FALSE(config.transient(t));
    }
}

TEST(ToolbarConfigTest, DisplayOptionsComeFromTheOptionText)
{
    struct Case {
        const char* text;
        bool chatOpen, record, content, peopleOpen, deleteAll;
    };
    // The empty text shows the defaults: chat and delete-all off, the other three on. A value that
    // is present but not accepted as true counts as false and does not fall back to the default,
    // so the number 1 turns the content button off. Text that does not parse, or whose top level
    // is an array, leaves the defaults alone, although both rows contain a false for the record
    // button.
    const Case cases[] = {
        { "", false, true, true, true, false },
        { R"({"RecordQuickButtonVisible":"TRUE","ContentQuickButtonVisible":1})", false, true, false, true, false },
        { R"({"ChatOpen":true,"PeoplePanelOpen":false,"DeleteAllContentQuickButtonVisible":"yes"})", true, true, true,
            false, false },
        { R"({"ChatOpen":null,"RecordQuickButtonVisible":"True"})", false, true, true, true, false },
        { R"({"RecordQuickButtonVisible":false)", false, true, true, true, false }, // not valid JSON
        { R"([{"RecordQuickButtonVisible":false}])", false, true, true, true, false }, // not an object
    };
    for (const Case& c : cases) {
        // Starts from the defaults for each row, because parseDisplayOptions() fills in an
        // existing object and leaves the options that the text does not name as they were.
        RoomWidget::DisplayOptions o;
        RoomWidget::parseDisplayOptions(QString::fromUtf8(c.text), o);
        EXPECT_EQ(o.chatOpen, c.chatOpen) << c.text;
        EXPECT_EQ(o.recordQuickButtonVisible, c.record) << c.text;
        EXPECT_EQ(o.contentQuickButtonVisible, c.content) << c.text;
        EXPECT_EQ(o.peoplePanelOpen, c.peopleOpen) << c.text;
        EXPECT_EQ(o.deleteAllContentQuickButtonVisible, c.deleteAll) << c.text;
    }
}

TEST(ToolbarConfigTest, DialogFitsOnItsScreen)
{
    const QRect area(0, 0, 1000, 700);
    struct Case {
        QRect dialog;
        bool scrollBar;
        int listHeight, scrollHeight;
        QRect expected;
    };
    // With an area of 1000 by 700, the first row gets 700 - 8 = 692 for its height, y = (700 -
    // 692) / 2 = 4 and x = (1000 - 240) / 2 = 380. Moving up from the bottom gives y = 700 - 2 -
    // 300 = 398. With a scroll bar the list lacks 500 - 250 = 250, so 300 becomes 550 and y = 700
    // - 2 - 550 = 148. In the last row 600 + 500 is cut to 692 and y = 700 - 2 - 692 = 6, while x
    // stays at 100.
    const Case cases[] = {
        // Taller than the area: centred at the area's height - 8.
        { QRect(100, 50, 240, 900), false, 0, 0, QRect(380, 4, 240, 692) },
        // Fits, crosses the bottom: moved up to 2 px above it.
        { QRect(100, 600, 240, 300), false, 0, 0, QRect(100, 398, 240, 300) },
        // Fits, above the top: moved down to 2 px below it.
        { QRect(100, -40, 240, 300), false, 0, 0, QRect(100, 2, 240, 300) },
        // Fits and inside: unchanged.
        { QRect(100, 100, 240, 300), false, 0, 0, QRect(100, 100, 240, 300) },
        // A scroll bar: grows by what the list lacks, then moved up.
        { QRect(100, 300, 240, 300), true, 500, 250, QRect(100, 148, 240, 550) },
        // Growing past the area: the area's height - 8, then moved down into the area.
        { QRect(100, 100, 240, 600), true, 900, 400, QRect(100, 6, 240, 692) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CustomizeToolbarDlg::fittedGeometry(c.dialog, area, c.scrollBar, c.listHeight, c.scrollHeight), c.expected)
            << c.dialog.y() << "/" << c.dialog.height();
}

// Gives each test cleared settings and a factory for room windows. The windows share one model and
// one host, and several can be alive at once, so a test can change the configuration in one and
// load it in another.
class ToolbarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        forgetStoredConfigs();
    }
    void TearDown() override
    {
        // The order matters: the windows go first, then whatever they left to deleteLater() is
        // destroyed while the model and the host still exist, and the settings are cleared last so
        // that a value written while a window goes down is removed too.
        rooms.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forgetStoredConfigs();
    }
    // Builds a window with the given kind, role and permissions and marks it connected. It neither
    // loads the tool-bar configuration nor applies the permissions; a test that needs these steps
    // calls them itself. The window belongs to the rooms list, so the returned pointer holds until
    // TearDown().
    LifeRoom* make(int kind, int role, std::initializer_list<RoomPermission> permissions)
    {
        rooms.push_back(std::make_unique<LifeRoom>(kind, &host, &model));
        LifeRoom* r = rooms.back().get();
        // Kept in a named variable because the call below takes a raw pointer into it. The length
        // is passed as one byte, so the permission bytes must number at most 255.
        const QByteArray bytes = permissionBytes(permissions);
        r->setMeetingRole(role);
        r->setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
        r->connected = 1;
        return r;
    }

    // The model and the host are declared before the windows, which hold pointers to them: members
    // are destroyed in reverse order, so the windows go first.
    RoomTestModel model;
    RecordingRoomHost host;
    std::vector<std::unique_ptr<LifeRoom>> rooms;
};

TEST_F(ToolbarWindowTest, LoadingChoosesStoredTextThenOptionTextThenRoleDefaults)
{
    // Option text, no stored value: flag 11 on, flag 1 off; the delete-all option chooses nothing.
    LifeRoom* a = make(2, 1, {});
    // Turned off first, so that the flag found on after loading must have come from the option
    // text.
    a->toolbarConfig().setFlag(ToolbarConfig::Record, false);
    a->loadToolbarConfig(QStringLiteral(R"({"RecordQuickButtonVisible":"TRUE","ContentQuickButtonVisible":1,)"
                                        R"("DeleteAllContentQuickButtonVisible":true})"),
        1);
    EXPECT_TRUE(a->toolbarConfig().flag(ToolbarConfig::Record));
    EXPECT_FALSE(a->toolbarConfig().flag(ToolbarConfig::Content));
    EXPECT_FALSE(a->toolbarConfig().flag(ToolbarConfig::DeleteAll));
    EXPECT_TRUE(a->displayOptions().deleteAllContentQuickButtonVisible);
    EXPECT_EQ(a->toolbarConfig().sessionKind(), 2);

    // A participant of a private call without anything stored: participant defaults without 3 and 5.
    LifeRoom* b = make(77, 3, {});
    // The role passed here picks the defaults. It does not rewrite the role in the record, which
    // is why role() still gives 1 below.
    b->loadToolbarConfig(QString(), 3);
    EXPECT_EQ(flagsOn(b->toolbarConfig()), (QList<int> { 0, 1, 2, 4, 6, 9, 12, 13, 14, 15 }));
    // The record keeps the kind and role it was made with.
    EXPECT_EQ(b->toolbarConfig().role(), 1);

    // A stored value wins over both.
    ToolbarConfigStore::save(2, QStringLiteral("pcz"));
    LifeRoom* c = make(2, 3, {});
    // The option text asks for the record button, flag 11, yet the result is exactly the stored 0,
    // 2 and 17: the sources are not merged, the first one found decides.
    c->loadToolbarConfig(QStringLiteral(R"({"RecordQuickButtonVisible":true})"), 3);
    EXPECT_EQ(flagsOn(c->toolbarConfig()), (QList<int> { 0, 2, 17 }));
    // Another kind has its own.
    LifeRoom* d = make(3, 1, {});
    d->loadToolbarConfig(QString(), 1);
    // Kind 3 has no stored text, so the result must equal a new record's defaults, although "pcz"
    // is stored for kind 2 at this moment.
    EXPECT_EQ(d->toolbarConfig().toString(), ToolbarConfig(3, 1).toString());
}

TEST_F(ToolbarWindowTest, DialogClicksAreStoredAtOnceAndResetRemovesTheStoredValue)
{
    // Leaves out CreateKeys but includes Applaud. A box's visibility follows the permission and
    // its check mark follows the flag, so the Keys box is hidden, while the Applaud box is shown
    // unchecked, flag 5 being off in the defaults of role 1.
    LifeRoom* first = make(2, 1,
        { RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::Snapshots,
            RoomPermission::RoomChat, RoomPermission::Share, RoomPermission::RaiseHand, RoomPermission::People,
            RoomPermission::Applaud, RoomPermission::RecordOnClient });
    first->loadToolbarConfig(QString(), 1);
    first->show();
    QTest::mouseClick(RoomWidgetTestAccess(first).toolConfigButton(), Qt::LeftButton);
    CustomizeToolbarDlg* dlg = first->customizeToolbarDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    // Permission-less boxes are hidden; the four that never show stay hidden.
    EXPECT_FALSE(dlg->box(ToolbarConfig::Keys)->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->box(ToolbarConfig::FileTransfer)->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->box(ToolbarConfig::Microphone)->isVisibleTo(dlg));
    EXPECT_TRUE(dlg->box(ToolbarConfig::Applaud)->isVisibleTo(dlg));
    EXPECT_EQ(dlg->box(ToolbarConfig::Content)->text(), QStringLiteral("Content"));
    EXPECT_EQ(dlg->box(ToolbarConfig::Applaud)->isChecked(), false);

    // Read just before the click, since showing the window may already have run the permissions;
    // what counts is the increase by one.
    const int runs = first->permissionRuns();
    // Aims near the top left corner, where the check indicator is. A click without a position goes
    // to the centre of the widget, which can lie beyond the text of a wide check box and would
    // then toggle nothing.
    QTest::mouseClick(dlg->box(ToolbarConfig::Applaud), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(first->toolbarConfig().flag(ToolbarConfig::Applaud));
    EXPECT_EQ(storedSetting(QStringLiteral("tbConfig_2")).toString(), first->toolbarConfig().toString());
    EXPECT_TRUE(storedSetting(QStringLiteral("tbConfig_2")).toString().contains(QLatin1Char('a')));
    // The change re-runs the permissions, which show the button now chosen.
    EXPECT_EQ(first->permissionRuns(), runs + 1);
    EXPECT_FALSE(RoomWidgetTestAccess(first).applauseButton()->isHidden());

    // The next window of that kind reads the change.
    LifeRoom* second = make(2, 1, {});
    second->loadToolbarConfig(QString(), 1);
    EXPECT_TRUE(second->toolbarConfig().flag(ToolbarConfig::Applaud));

    // Reset: the stored value goes and the record takes the defaults of the room's kind and role.
    QTest::mouseClick(dlg->resetButton(), Qt::LeftButton);
    // The reset removes the key and does not store the default text. That keeps the defaults
    // dependent on the role: the third window, a participant, gets Applaud on, although the reset
    // turned it off in the first.
    EXPECT_FALSE(storedSetting(QStringLiteral("tbConfig_2")).isValid());
    EXPECT_FALSE(first->toolbarConfig().flag(ToolbarConfig::Applaud));
    EXPECT_TRUE(dlg->resetPending());
    LifeRoom* third = make(2, 3, {});
    third->loadToolbarConfig(QString(), 3);
    EXPECT_TRUE(third->toolbarConfig().flag(ToolbarConfig::Applaud)); // participant defaults
    // A click after the reset stores again.
    QTest::mouseClick(dlg->box(ToolbarConfig::Whiteboard), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(storedSetting(QStringLiteral("tbConfig_2")).toString().contains(QLatin1Char('w')));

    // The configure button hides a visible dialog; leaving the dialog with the pointer closes it and
    // re-runs the permissions.
    QTest::mouseClick(RoomWidgetTestAccess(first).toolConfigButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    QTest::mouseClick(RoomWidgetTestAccess(first).toolConfigButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg->isVisible());
    const int before = first->permissionRuns();
    // The event is sent directly and handled before sendEvent() returns, so the test does not
    // depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dlg, &leave);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(first->permissionRuns(), before + 1);
}

TEST_F(ToolbarWindowTest, ParticipantSeesHandoutsInTheDialog)
{
    // No configuration is loaded here. Role 3 alone changes the caption of the content box, which
    // reads "Content" for role 1 in the test above.
    LifeRoom* r = make(2, 3, { RoomPermission::Handouts });
    r->show();
    r->onCustomizeToolbar();
    CustomizeToolbarDlg* dlg = r->customizeToolbarDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->box(ToolbarConfig::Content)->text(), QStringLiteral("Handouts"));
    EXPECT_TRUE(dlg->box(ToolbarConfig::Content)->isVisibleTo(dlg));
    // A participant gets no phone bridge, whatever the permissions.
    EXPECT_FALSE(dlg->box(ToolbarConfig::PhoneBridge)->isVisibleTo(dlg));
}

TEST_F(ToolbarWindowTest, ToolBarCollapsesAfterItsDelayUnlessThePointerEnteredIt)
{
    // The first pass lets the timer run out, the second has the pointer arrive before that. The
    // first pass leaves showMoreButtons stored as false, and the second window still starts with
    // its chat button visible.
    for (bool entered : { false, true }) {
        LifeRoom* r = make(2, 1,
            { RoomPermission::ModifyContent, RoomPermission::RoomChat, RoomPermission::Share, RoomPermission::People });
        r->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
        r->applyPermissions();
        QTimer& timer = r->toolbarCloseTimer();
        // As the entry handler arms it.
        QObject::connect(&timer, &QTimer::timeout, r, &RoomWidget::closeToolBar);
        timer.start(RoomWidget::kToolbarCollapseMs);
        RoomWidgetTestAccess access(r);
        EXPECT_FALSE(access.chatButton()->isHidden());
        if (entered) {
            // The pointer moves over the holder (twice: it reports once).
            for (int i = 0; i < 2; ++i) {
                // A plain move with no button held. The first one makes the holder report the
                // pointer, which stops the timer and so keeps the tool bar expanded.
                QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(access.toolbarHolder(), &move);
            }
            EXPECT_TRUE(static_cast<ToolbarWidget*>(access.toolbarHolder())->enteredReported());
            EXPECT_FALSE(timer.isActive());
            EXPECT_TRUE(r->toolbarExpanded());
            continue;
        }
        ASSERT_TRUE(timer.isActive());
        EXPECT_EQ(timer.interval(), 2000);
        fire(timer);
        EXPECT_FALSE(r->toolbarExpanded());
        // Collapsing hides the configure button together with the others; the "more" button
        // remains as the way back, so its tool tip and accessible name change to say so.
        EXPECT_TRUE(access.chatButton()->isHidden());
        EXPECT_TRUE(access.toolConfigButton()->isHidden());
        EXPECT_EQ(access.moreButton()->toolTip(), QStringLiteral("See more"));
        EXPECT_EQ(access.moreButton()->accessibleName(), QStringLiteral("Show more tools"));
        EXPECT_EQ(storedSetting(QStringLiteral("showMoreButtons")), QVariant(false));
        // Once collapsed, a further timeout changes nothing.
        r->closeToolBar();
        EXPECT_FALSE(r->toolbarExpanded());
    }
}

TEST_F(ToolbarWindowTest, SeeLessInAPrivateCallStoresNothing)
{
    // Kind 77 is the private call. Its tool bar collapses on a click as in other rooms, but
    // showMoreButtons must stay absent, not merely false; this relies on SetUp() having removed
    // the key.
    LifeRoom* r = make(77, 1,
        { RoomPermission::ModifyContent, RoomPermission::RoomChat, RoomPermission::Share, RoomPermission::People,
            RoomPermission::RaiseHand });
    r->show();
    r->applyPermissions();
    RoomWidgetTestAccess access(r);
    EXPECT_FALSE(access.chatButton()->isHidden());
    QTest::mouseClick(access.moreButton(), Qt::LeftButton);
    EXPECT_FALSE(r->toolbarExpanded());
    EXPECT_TRUE(access.chatButton()->isHidden());
    EXPECT_FALSE(storedSetting(QStringLiteral("showMoreButtons")).isValid());
    EXPECT_EQ(access.moreButton()->toolTip(), QStringLiteral("See more"));
}

TEST_F(ToolbarWindowTest, ConfigurationDialogLooksRight)
{
    // The lambda body runs once per scale and builds its own window each time. A failing ASSERT
    // inside it leaves the lambda and not the test function. The picture is saved for viewing; the
    // check is that a file name came back, and no pixels are compared.
    testsupport::runAtBothScales([this] {
        LifeRoom* r = make(2, 1,
            { RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::DeleteContent,
                RoomPermission::CreateKeys, RoomPermission::Snapshots, RoomPermission::RoomChat, RoomPermission::Share,
                RoomPermission::ViewAllQuestions, RoomPermission::RaiseHand, RoomPermission::People,
                RoomPermission::Applaud, RoomPermission::RecordOnClient });
        r->resize(1100, 700);
        r->show();
        r->applyPermissions();
        r->onCustomizeToolbar();
        CustomizeToolbarDlg* dlg = r->customizeToolbarDlg();
        ASSERT_NE(dlg, nullptr);
        ASSERT_FALSE(testsupport::saveGrab(dlg, QStringLiteral("CustomizeToolbarDlg")).isEmpty());
    });
}

} // namespace
