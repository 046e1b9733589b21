// The room window's top bar: its actions, menus, buttons and their receivers, the menu bar on Unity
// desktops and the start state of a private call room.
#include "roomWidgetFixture.h"

#include "support/logCapture.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/toast.h"
#include "ui/room/roomSharing.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <cmath>

namespace {

// QIcon has no equality operator, so icons are compared by the pixels they give at one fixed size.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// Mean difference per channel between the picture and the file, both drawn at 24 x 24.
double distance(const QImage& picture, const QString& file)
{
    // The common format and size let pictures of different origin be compared pixel by pixel,
    // alpha included.
    const QImage x = picture.convertToFormat(QImage::Format_ARGB32)
                         .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = QImage(file)
                         .convertToFormat(QImage::Format_ARGB32)
                         .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 24; ++i) {
            const QColor p = x.pixelColor(i, j);
            const QColor q = y.pixelColor(i, j);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue())
                + std::abs(p.alpha() - q.alpha());
        }
    // 24 * 24 pixels with 4 channels make 2304 samples, so the result runs from 0 for equal
    // pictures to 255. If each pixel differed by 10 in alpha alone, the result would be 10 / 4 =
    // 2.5.
    return sum / (24 * 24 * 4);
}

TEST_F(RoomWidgetTest, TopBarActionsInOrder)
{
    ProbeRoom* w = make();
    // The settings action emits a signal and calls no recorded slot, so it needs a spy of its own.
    QSignalSpy settings(w, &RoomWidget::settings);
    const QString room = QStringLiteral(":sharedWidgets/images/room/");
    const QString key = room + QStringLiteral("key_v2.png");
    const QString snap = room + QStringLiteral("snap_dark.png");
    const QString share = room + QStringLiteral("share_dark.png");
    // Separate bits, so one row can combine them: Checkable | Checked | Low is 7.
    enum Flags { None = 0, Checkable = 1, Checked = 2, Low = 4 };
    // The order of the rows is part of the check, because row i is compared with
    // topBarActions().at(i). A new action needs its row at the same position, and the counts and
    // fixed indexes below must move with it.
    const struct {
        QString text;
        QString icon;
        int flags;
        QString receiver; // a window slot, "host:" a main-window slot, "signal:settings"
    } table[] = {
        { "&Quick key", key, None, "onQuickKey" },
        { "&Presentation keys", key, None, "onPresentationKey" },
        { "Persistent &keys", key, None, "onPersistentKey" },
        { "E&vents", ":sharedWidgets/editEvent.png", None, "onEvents" },
        { "Invite &contact", ":sharedWidgets/addContact.png", None, "onInviteContact" },
        { "Invite by &email", ":sharedWidgets/email.png", None, "onInviteByEmail" },
        { "&Settings", ":sharedWidgets/settings_gray.png", None, "signal:settings" },
        { "&About", ":sharedWidgets/online.png", None, "host:onShowAbout" },
        { "&Documentation", ":sharedWidgets/images/help_gray.png", None, "host:onDocumentation" },
        { "&Training", ":sharedWidgets/documentation.png", None, "host:onTraining" },
        { "&Email support", ":sharedWidgets/email.png", None, "host:onEmailSupport" },
        { "&Upload support log files", ":sharedWidgets/uploadLogs.png", None, "host:onUploadLogfiles" },
        { "Ostrel &Palvek portal", ":sharedWidgets/publicWeb.png", None, "host:onPalvekPortal" },
        { "People", QString(), Checkable | Checked, "onPeopleConfigToolButton" },
        { "&People", room + "peopleAct.png", Checkable | Checked | Low, "onPeopleButton" },
        { "&Content", room + "contentAct.png", Checkable | Checked | Low, "onContentButton" },
        { "Cha&t", room + "chatAct.png", Checkable | Checked | Low, "onChatButton" },
        { "&Questions", room + "questionAct.png", Checkable | Low, "onQmgrButton" },
        { "A&pplaud", room + "clap_v2.png", None, "applaud" },
        { "&Share screen", share, Checkable, "toggleShare" },
        { "Stop sharin&g", share, None, "toggleShare" },
        { "&Raise hand", room + "hand_v2.png", None, "onHandup" },
        { "&Theme", ":sharedWidgets/wbColor.png", None, "host:onShowCustomizationSettings" },
        { "S&nap screen", snap, None, QString() },
        { "Snap r&egion", snap, None, "snapRegion" },
        { "Snap entire &desktop", snap, None, "snapDesktop" },
        { "&Quick snap region", snap, None, "newSnapRegion" },
        // Checked while a transfer is open.
        { "Transfer &file", room + "filetransfer_v2.png", Checkable | Low, "onFileTransferButton" },
        { "&Room message", ":sharedWidgets/config.png", None, "onEditStatus" },
        { " E&xit room", ":sharedWidgets/images/close_gray.png", None, "closeRoom" },
        { "Recording &controls", room + "record_v2.png", None, "onShowRecordingToolbar" },
        { "&Join audio bridge", room + "call_v2.png", None, "onMakeSipCall" },
        // Without another member's call there is nothing to hang up.
        { "&Hang up active call", room + "makecallON.png", None, QString() },
        { QString(), QString(), None, "onMicButton" },
    };
    const QList<QAction*>& actions = w->topBarActions();
    // Fatal, because at(i) below must not run past the end of the list.
    ASSERT_EQ(actions.size(), 34);
    for (int i = 0; i < 34; ++i) {
        const auto& row = table[i];
        QAction* act = actions.at(i);
        // Messages count from 1 while the indexes used further down count from 0, so "24 S&nap
        // screen" is actions.at(23).
        const std::string what = std::to_string(i + 1) + " " + row.text.toStdString();
        EXPECT_EQ(act->text(), row.text) << what;
        if (row.icon.isEmpty()) {
            EXPECT_TRUE(act->icon().isNull()) << what;
        } else {
            // Without this check a wrong resource path could pass, since two null images compare
            // equal.
            ASSERT_FALSE(QIcon(row.icon).pixmap(16, 16).isNull()) << row.icon.toStdString();
            EXPECT_EQ(iconImage(act->icon()), iconImage(QIcon(row.icon))) << what;
        }
        EXPECT_EQ(act->isCheckable(), bool(row.flags & Checkable)) << what;
        // The checked state has to be read before trigger(), which toggles a checkable action.
        EXPECT_EQ(act->isChecked(), bool(row.flags & Checked)) << what;
        EXPECT_EQ(act->priority() == QAction::LowPriority, bool(row.flags & Low)) << what;
        // Checked in one direction only: a low-priority action must show its shortcut in context
        // menus, and nothing is asked of the others.
        if (row.flags & Low) {
            EXPECT_TRUE(act->isShortcutVisibleInContextMenu()) << what;
        }
        EXPECT_EQ(act->shortcut(), i == 33 ? QKeySequence(QStringLiteral("Ctrl+F4")) : QKeySequence()) << what;

        // The three recorders are emptied for each row, so what they hold after trigger() comes
        // from this action alone.
        w->calls.clear();
        host.windowCalls.clear();
        settings.clear();
        act->trigger();
        QStringList expected;
        if (row.receiver.startsWith(QLatin1String("host:"))) {
            // mid(5) drops the prefix "host:", so "host:onShowAbout" is expected as "onShowAbout".
            // Such an action must not reach a window slot as well.
            EXPECT_EQ(host.windowCalls, QStringList(row.receiver.mid(5))) << what;
            EXPECT_TRUE(w->calls.isEmpty()) << what;
        } else if (row.receiver == QLatin1String("signal:settings")) {
            EXPECT_EQ(settings.count(), 1) << what;
        } else {
            // An empty receiver leaves the expected list empty, so "S&nap screen" and "&Hang up
            // active call" must call nothing at all.
            if (!row.receiver.isEmpty())
                expected << row.receiver;
            EXPECT_EQ(w->calls, expected) << what;
            EXPECT_TRUE(host.windowCalls.isEmpty()) << what;
        }
    }
    // The snap entries live in the snap menu, which is the snap action's menu.
    RoomWidgetTestAccess a(w);
    // Index 23 is "S&nap screen" and 24 to 26 are its region, desktop and quick region entries, in
    // menu order.
    EXPECT_EQ(actions.at(23)->menu(), a.snapMenu());
    EXPECT_EQ(a.snapMenu()->actions(), QList<QAction*>({ actions.at(24), actions.at(25), actions.at(26) }));
    // The microphone shortcut works on the window.
    EXPECT_TRUE(w->actions().contains(actions.at(33)));
    // Joining the bridge, raising a hand and the recording controls wait for a permission, the hang-up
    // for another member's call.
    EXPECT_FALSE(actions.at(31)->isVisible());
    // Hidden actions were triggered in the loop like the rest. Being hidden does not stop
    // trigger(), so "&Raise hand" at index 21 reached onHandup although the user cannot see it
    // yet.
    EXPECT_FALSE(actions.at(32)->isVisible());
    EXPECT_FALSE(actions.at(21)->isVisible());
    EXPECT_FALSE(actions.at(30)->isVisible());
}

TEST_F(RoomWidgetTest, SnapDesktopEntryNamesThePrimaryDesktopOnTwoScreens)
{
    // The screen count is passed in, so the text can be checked without a second screen attached.
    // From two screens on, the mnemonic moves from the d of desktop to the y of primary.
    EXPECT_EQ(RoomWidget::snapDesktopText(1), QStringLiteral("Snap entire &desktop"));
    EXPECT_EQ(RoomWidget::snapDesktopText(2), QStringLiteral("Snap primar&y desktop"));
    EXPECT_EQ(RoomWidget::snapDesktopText(3), QStringLiteral("Snap primar&y desktop"));
}

TEST_F(RoomWidgetTest, MenusAndMenuBar)
{
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    // Separators become a dash in the list, so their positions are compared along with the
    // entries.
    auto entries = [](QMenu* m) {
        QStringList list;
        for (QAction* act : m->actions())
            list << (act->isSeparator() ? QStringLiteral("—") : act->text());
        return list;
    };
    // The entries are the texts of the shared top bar actions, so a renamed action has to be
    // changed both here and in the table of TopBarActionsInOrder.
    const struct {
        QMenu* menu;
        QString title;
        QString accessible;
        QStringList entries;
    } table[] = {
        { a.palvekMenu(), "&Palvek", "Palvek menu", { "&Room message", "&Theme", " E&xit room" } },
        { a.viewMenu(), "&View", "View menu", { "&People", "&Content", "Cha&t", "&Questions" } },
        { a.inviteMenu(), "&Invite", "Invite menu",
            { "Invite &contact", "Invite by &email", "—", "&Quick key", "&Presentation keys", "Persistent &keys", "—",
                "E&vents" } },
        { a.actionsMenu(), "A&ctions", "Actions menu",
            { "&Raise hand", "A&pplaud", "&Share screen", "S&nap screen", "Recording &controls", "&Join audio bridge",
                "&Hang up active call", "Transfer &file" } },
        { a.stopSharingMenu(), "Stop Sharing", "", { "Stop sharin&g" } },
        { a.helpMenu(), "&Help", "Help",
            { "&Settings", "&Documentation", "&Training", "&Email support", "&Upload support log files",
                "Ostrel &Palvek portal", "&About" } },
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.menu->title(), row.title);
        EXPECT_EQ(row.menu->accessibleName(), row.accessible) << row.title.toStdString();
        EXPECT_EQ(entries(row.menu), row.entries) << row.title.toStdString();
    }
    QStringList bar;
    for (QAction* act : a.menuBar()->actions())
        bar << act->text();
    // A menu's action in the bar carries the menu's title. "Stop Sharing" is missing here on
    // purpose of the check: that menu exists but is not in the bar.
    EXPECT_EQ(bar, QStringList({ "&Palvek", "&View", "&Invite", "A&ctions", "&Help" }));
    EXPECT_EQ(a.menuBar()->objectName(), QStringLiteral("roomMenuBar"));
    // isAncestorOf() accepts any depth, so the menu bar may sit inside further containers of the
    // top bar.
    EXPECT_TRUE(a.topBar()->isAncestorOf(a.menuBar()));

    // The Actions menu asks the content stage before it opens.
    w->calls.clear();
    // Emits the signal without opening a popup. The disconnect below returns true only if that
    // connection existed, and it also removes it, so it has to come after the emission.
    QMetaObject::invokeMethod(a.actionsMenu(), "aboutToShow");
    // (aboutToShowActionsMenu is not probed: it is the content stage's; the connection exists.)
    EXPECT_TRUE(
        QObject::disconnect(a.actionsMenu(), &QMenu::aboutToShow, &w->sharing(), &RoomSharing::aboutToShowActionsMenu));
}

TEST_F(RoomWidgetTest, UnityDesktopsGetTheMenuBarInTheWindow)
{
    const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
    // The logged name is the variable in lower case. The answer is True only for a Unity desktop
    // whose attribute was off: "UNITY" with false gives True, "Unity:Unity7" with true gives
    // False, and so does GNOME.
    const struct {
        const char* desktop; // null: unset
        bool attributeBefore;
        QString logged;
    } cases[] = {
        { "Unity:Unity7", false, "windowMgr = unity:unity7; restoreAttribute? True" },
        { "UNITY", false, "windowMgr = unity; restoreAttribute? True" },
        { "Unity:Unity7", true, "windowMgr = unity:unity7; restoreAttribute? False" },
        { "GNOME", false, "windowMgr = gnome; restoreAttribute? False" },
        { nullptr, false, "windowMgr = ; restoreAttribute? False" },
    };
    for (const auto& c : cases) {
        if (c.desktop)
            qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        else
            qunsetenv("XDG_CURRENT_DESKTOP");
        // Variable and attribute must both be set before make(), because the top bar is built and
        // logs its decision there.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, c.attributeBefore);
        // A new capture for each case, so the counts of 1 below cover a single construction.
        testsupport::LogCapture log;
        make();
        // The bare prefix is counted as well as the full line, which rules out a second line with
        // a different result.
        EXPECT_EQ(log.count(QStringLiteral("RoomWidget::buildTopBar() - Linux windowMgr = ")), 1);
        EXPECT_EQ(log.count(QStringLiteral("RoomWidget::buildTopBar() - Linux ") + c.logged), 1)
            << (c.desktop ? c.desktop : "unset") << "\n"
            << log.text().toStdString();
        // The attribute is as it was before.
        EXPECT_EQ(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar), c.attributeBefore);
        // The window is destroyed before the next case changes the environment and builds another.
        room.reset();
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, false);
    // A null array means the variable was not set at all, and it is then removed again. Setting it
    // to an empty value would leave a different environment for later tests.
    if (saved.isNull())
        qunsetenv("XDG_CURRENT_DESKTOP");
    else
        qputenv("XDG_CURRENT_DESKTOP", saved);
}

TEST_F(RoomWidgetTest, ButtonsAndTheirReceivers)
{
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    // Tooltips describe the start state, such as "Hide people panel" while that panel is open.
    // They are compared before the click, which toggles a checkable button.
    const struct {
        QPushButton* button;
        QString toolTip;
        QString accessible;
        QString receiver;
    } table[] = {
        { a.peopleButton(), "Hide people panel", "Show/Hide People Panel", "onPeopleButton" },
        { a.contentButton(), "Show content panel", "Show/Hide Content Panel", "onContentButton" },
        { a.chatButton(), "Show chat", "Show chat", "onChatButton" },
        { a.questionsButton(), "Show question manager", "Show question manager", "onQmgrButton" },
        { a.handButton(), "Raise hand", "Raise hand", "onHandup" },
        { a.applauseButton(), "Applaud", "Applaud", "applaud" },
        { a.whiteboardButton(), "Add a whiteboard", "Add a whiteboard", "onAddWbButton" },
        { a.snapButton(), "Snap a region of your screen", "Snap a region of your screen", "onSnapButton" },
        { a.shareButton(), "Share desktop, application or region", "Share desktop, application or region",
            "toggleShare" },
        { a.roomKeyButton(), "Quick key", "Quick key", "onQuickKey" },
        { a.recordButton(), "Show recording toolbar", "Show recording toolbar", "onShowRecordingToolbar" },
        { a.deleteAllButton(), "Delete all content", "Delete all content", "onDeleteAll" },
        { a.toolConfigButton(), "Add or remove buttons in toolbar", "Add or remove buttons in toolbar",
            "onCustomizeToolbar" },
        { a.moreButton(), "See less", "Show less tools", "onMoreButtons" },
        { a.micButton(), "", "Microphone", "onMicButton" },
        { a.speakerButton(), "", "Speakers", "onSpeakerButton" },
        { a.videoOneButton(), "", "Webcam", "onVideoOneButton" },
        { a.callButton(), "", "Call", "onVoipCall" },
    };
    for (const auto& row : table) {
        const std::string what = row.accessible.toStdString();
        EXPECT_EQ(row.button->toolTip(), row.toolTip) << what;
        EXPECT_EQ(row.button->accessibleName(), row.accessible) << what;
        w->calls.clear();
        // click() needs no visible widget, only an enabled one, so the hidden Call button can be
        // tested in the same loop.
        row.button->click();
        // The whole list is compared, so a button wired twice or to a further slot fails too.
        EXPECT_EQ(w->calls, QStringList(row.receiver)) << what;
    }
    QSignalSpy settings(w, &RoomWidget::settings);
    // Settings goes out as a signal, as it does from the menu action, so it is checked apart from
    // the table.
    a.settingsButton()->click();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(a.settingsButton()->toolTip(), QStringLiteral("Palvek Settings"));
    EXPECT_EQ(a.micButton()->objectName(), QStringLiteral("micBtn"));
    EXPECT_EQ(a.mediaButtons()->objectName(), QStringLiteral("mediaBtnWidget"));
    EXPECT_EQ(a.callButton()->text(), QStringLiteral("Call"));

    // After construction no button of the holder shows but delete-all, the holder and the media buttons
    // themselves do, and the window buttons do not.
    for (QWidget* c : a.toolbarHolder()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_EQ(c->isHidden(), c != a.deleteAllButton()) << c->metaObject()->className();
    // The casts give the braced list a single element type; without them the different widget
    // classes would not deduce to one.
    for (QWidget* hidden : { static_cast<QWidget*>(a.shareWindowButton()),
             static_cast<QWidget*>(a.recordingStatusLabel()), static_cast<QWidget*>(a.callButton()), a.applauseMeter(),
             static_cast<QWidget*>(a.pressLabel()), static_cast<QWidget*>(a.perfWarnLabel()),
             static_cast<QWidget*>(a.minButton()), static_cast<QWidget*>(a.maxButton()),
             static_cast<QWidget*>(a.closeButton()), static_cast<QWidget*>(a.videoTwoButton()) })
        EXPECT_TRUE(hidden->isHidden()) << hidden->metaObject()->className() << " "
                                        << hidden->accessibleName().toStdString();
    // isHidden() looks at the widget's own state. isVisible() would also need each ancestor to be
    // on screen, and so would say nothing here unless the window were shown.
    EXPECT_FALSE(a.toolbarHolder()->isHidden());
    EXPECT_FALSE(a.mediaButtons()->isHidden());
    EXPECT_FALSE(a.settingsButton()->isHidden());
    EXPECT_EQ(a.titleLabel()->text(), QStringLiteral("Palvek"));
    EXPECT_EQ(a.pressLabel()->text(), QStringLiteral("Press"));

    // The window buttons.
    EXPECT_EQ(a.minButton()->accessibleName(), QStringLiteral("Minimize"));
    EXPECT_EQ(a.closeButton()->styleSheet(), RoomWidget::kCloseButtonStyle);
    // The maximise button has the light flat style from construction on, while the close button
    // has a style of its own.
    EXPECT_EQ(a.maxButton()->styleSheet(), RoomWidget::kLightFlatButtonStyle);
}

TEST_F(RoomWidgetTest, PrivateCallRoomStartState)
{
    // Kind 77 is the private call room and kind 2 stands for the rooms that open with the people
    // panel.
    for (int kind : { 2, 77 }) {
        ProbeRoom* w = make(kind);
        RoomWidgetTestAccess a(w);
        const bool call = kind == 77;
        // The two kinds are mirror images: a call room starts with chat checked and people
        // unchecked, the other the reverse. The tooltip names what a click would do, so it reads
        // "Show people panel" when the panel is closed.
        EXPECT_EQ(a.peopleButton()->isChecked(), !call);
        EXPECT_EQ(a.peopleButton()->toolTip(),
            call ? QStringLiteral("Show people panel") : QStringLiteral("Hide people panel"));
        EXPECT_EQ(a.chatButton()->isChecked(), call);
        EXPECT_FALSE(a.questionsButton()->isChecked());
        // The speaker is off until the room turns it on, in every kind of room, and its button says so.
        // The icon may have been rescaled for the screen: it is nearer the expected picture than the other.
        ASSERT_FALSE(w->isSpeakerOn());
        // Taken at the button's own icon size; distance() then brings it to 24 x 24 like the file
        // it is compared with.
        const QImage shown = a.speakerButton()->icon().pixmap(a.speakerButton()->iconSize()).toImage();
        // Picture 25 is the expected one and 24 the other. Comparing two distances needs no fixed
        // tolerance, which a rescaled icon might exceed.
        EXPECT_LT(distance(shown, themeImagePath(25)), distance(shown, themeImagePath(24))) << kind;
        EXPECT_EQ(a.speakerButton()->styleSheet(), a.avStyle(w->darkTheme(), false)) << kind;
        EXPECT_FALSE(a.speakerButton()->isChecked()) << kind;
        EXPECT_EQ(a.micButton()->styleSheet(), a.avStyle(w->darkTheme(), false));
        // The window goes before the next kind is built in the same fixture.
        room.reset();
    }
}

TEST_F(RoomWidgetTest, ToastAndThemeEntry)
{
    ProbeRoom* w = make();
    w->showToast(QStringLiteral("Chat"), QStringLiteral("Cara: hello"), QStringLiteral("Open"), QPixmap(), 4000);
    Toast* toast = nullptr;
    // The toast is not handed back by showToast(), so it is looked for among the application's
    // top-level widgets. If there were several, the last one found would be used.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<Toast*>(top))
            toast = t;
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->titleLabel().text(), QStringLiteral("Chat"));
    EXPECT_EQ(toast->textLabel().text(), QStringLiteral("Cara: hello"));
    EXPECT_TRUE(toast->isVisible());
    toast->actualClose();
    // A deferred deletion waits for an event loop, which the test does not run. Sending those
    // events now carries out deletions still pending, so toast must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w->onTheme();
    w->onOpenPalvekEmailSettings();
    // One list for both calls, so their order is checked too: the theme entry opens the
    // customization settings, the e-mail entry the general ones.
    EXPECT_EQ(host.windowCalls, QStringList({ "onShowCustomizationSettings", "onShowGeneralSettings" }));
}

} // namespace
