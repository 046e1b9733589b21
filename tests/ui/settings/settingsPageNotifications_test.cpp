// The Notifications page: its defaults on an empty store, when Save is offered, what a key sign-on hides
// and keeps, the taskbar option that is never shown, and the change-log line of one option.
#include "settingsFixture.h"
#include "support/logCapture.h"
#include "ui/settings/settingsPageNotifications.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// The store is cleared around each test, so a page built without a call to store() shows its
// defaults. Values meant for a page must be stored before it is constructed.
class NotificationsPageTest : public ::testing::Test {
protected:
    void SetUp() override { clearSettingsStore(); }
    void TearDown() override { clearSettingsStore(); }
    // Clicks near the top left corner, on the indicator, because Qt ignores a click on a check box
    // outside its indicator and text.
    static void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    // The fallback is what a missing key reads as. Callers pass the opposite of what they expect,
    // so a key that was never written fails the check instead of passing by luck.
    static bool stored(const char* key, bool fallback)
    {
        PVQSettings settings;
        return settings.value(QStringLiteral("Settings/") + QLatin1String(key), fallback).toBool();
    }
    static void store(const char* key, bool value)
    {
        PVQSettings settings;
        settings.setValue(QStringLiteral("Settings/") + QLatin1String(key), value);
        settings.sync();
    }
};

TEST_F(NotificationsPageTest, AnEmptyStoreShowsTheDefaults)
{
    SettingsPageNotifications page(nullptr, true);
    page.show();
    auto& f = page.form();
    EXPECT_EQ(page.pageTitle(), QStringLiteral("Notifications"));
    // The accessible name serves twice: it is compared with the box's own, and it names the box
    // when the state check fails.
    struct Default {
        QCheckBox* box;
        bool on;
        const char* accessible;
    };
    const Default defaults[] = {
        { f.checkBox_beepAtOnLine, true, "Play a sound when a contact comes online" },
        { f.checkBox_popupAtOnline, true, "Pop up a message when a contact comes online" },
        { f.checkBox_bringFrontOnChat, false, "Bring Palvek window to the front when chat arrives" },
        { f.checkBox_showChatOnRcvMsg, true, "Open the chat view when chat arrives" },
        { f.checkBox_beepOnChat, true, "Play a  sound when chat arrives" },
        { f.checkBox_chatPopupMsg, false, "Pop up a message when chat arrives" },
        { f.checkBox_questionPopupMsg, false, "Pop up a message when a question arrives" },
        { f.checkBox_flashOnRoomEnter, false, "Flash Palvek on the taskbar when someone enters a room" },
        { f.checkBox_showPopupOnRoomEnter, false, "Show the room and pop up a message when someone enters" },
        { f.checkBox_playSoundOnRoomEnter, false, "Play a sound when someone enters the room" },
        { f.checkBox_raiseHandPopup, false, "Pop up a message when someone raises their hand" },
        { f.checkBox_playSoundOnApplause, false, "Play a sound when someone applauds" },
        { f.checkBox_showRoomOnInvite, true, "Show the room when you are invited into it" },
    };
    for (const Default& d : defaults) {
        EXPECT_EQ(d.box->isChecked(), d.on) << d.accessible;
        EXPECT_EQ(d.box->accessibleName(), QString::fromUtf8(d.accessible));
    }
    // Defaults shown for absent keys don't count as edits.
    EXPECT_FALSE(page.hasChanges());
    EXPECT_FALSE(f.pushButton_save->isEnabled());
    EXPECT_FALSE(f.pushButton_undoChanges->isEnabled());
}

TEST_F(NotificationsPageTest, ABoxClickedTwiceOffersNoSave)
{
    SettingsPageNotifications page(nullptr, true);
    page.show();
    QCheckBox* box = page.form().checkBox_raiseHandPopup;
    click(box);
    EXPECT_TRUE(page.form().pushButton_save->isEnabled());
    EXPECT_TRUE(page.form().pushButton_undoChanges->isEnabled());
    // The second click brings the box back to its loaded state. Changes are judged by comparing
    // values, here off to on to off, not by whether a click took place.
    click(box);
    EXPECT_FALSE(page.hasChanges());
    EXPECT_FALSE(page.form().pushButton_save->isEnabled());
    EXPECT_FALSE(page.form().pushButton_undoChanges->isEnabled());
}

TEST_F(NotificationsPageTest, AKeySignOnHidesContactsAndInvitationsAndKeepsTheirValues)
{
    // All four are the opposite of the defaults on an empty store, so a save that wrote defaults
    // for the hidden options would show in the checks below.
    store("beepAtOnline", false);
    store("popupAtOnline", false);
    store("showRoomOnInvite", false);
    store("flashOnRoomEnter", true);
    SettingsPageNotifications page(nullptr, false);
    page.show();
    auto& f = page.form();
    EXPECT_FALSE(f.groupBox_whenContactComesOnline->isVisible());
    EXPECT_FALSE(f.groupBox_onInvite->isVisible());
    EXPECT_TRUE(f.groupBox_whenChatMsgArrives->isVisible());
    EXPECT_TRUE(f.groupBox_raiseHand->isVisible());
    // The taskbar flash is never offered.
    EXPECT_FALSE(f.checkBox_flashOnRoomEnter->isVisible());
    EXPECT_TRUE(f.checkBox_showPopupOnRoomEnter->isVisible());
    // A visible option is turned from off to on, to give the save a change of its own.
    click(f.checkBox_chatPopupMsg);
    ASSERT_TRUE(page.save());
    EXPECT_TRUE(stored("showPopupOnChat", false));
    EXPECT_FALSE(stored("beepAtOnline", true));
    EXPECT_FALSE(stored("popupAtOnline", true));
    EXPECT_FALSE(stored("showRoomOnInvite", true));
    EXPECT_TRUE(stored("flashOnRoomEnter", false));

    // With an account the groups show; the flash still does not.
    SettingsPageNotifications account(nullptr, true);
    // This page reads the store after the key page's save, so its ticked flash box shows that the
    // hidden value went through a save and a fresh load.
    account.show();
    EXPECT_TRUE(account.form().groupBox_whenContactComesOnline->isVisible());
    EXPECT_TRUE(account.form().groupBox_onInvite->isVisible());
    EXPECT_FALSE(account.form().checkBox_flashOnRoomEnter->isVisible());
    EXPECT_TRUE(account.form().checkBox_flashOnRoomEnter->isChecked());
}

TEST_F(NotificationsPageTest, TheChatSoundAloneWritesOneLineUnderItsLabel)
{
    SettingsPageNotifications page(nullptr, true);
    page.show();
    QSignalSpy saved(&page, &SettingsPageBase::optionsSaved);
    // The box starts ticked on an empty store, so one click turns it off, which the log line gives
    // as yes -> no.
    click(page.form().checkBox_beepOnChat);
    testsupport::LogCapture log;
    QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);
    // The short text matches any change line, so a count of 1 rules out a line for an untouched
    // option; the next check fixes the wording.
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), 1) << log.text().toStdString();
    EXPECT_EQ(
        log.count(QStringLiteral("___uEvent80   ___ Setting Changed: Play sound when chat arrives: yes -> no")), 1);
    EXPECT_FALSE(stored("beepAtChat", true));
    EXPECT_EQ(saved.count(), 1);
    // Once saved, the new values are what the page compares with, so nothing is left to save.
    EXPECT_FALSE(page.form().pushButton_save->isEnabled());
}

} // namespace
