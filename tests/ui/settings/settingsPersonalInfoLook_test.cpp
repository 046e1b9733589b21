// The personal information page at scale 1 and 1.5 under a private X server: with the account rows and
// the portal link, without the account rows, and the required-fields message, each saved to look at.
#include "base/globals.h"
#include "settingsFixture.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Handles a few rounds of events so that layout and posted work finish, waits until the window is
// exposed, then handles events once more for what the exposure brought. A window that is never
// exposed is reported, but the run goes on and a picture is still taken.
void settle(QWidget* w)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

void grantAll(BuddyItem& item)
{
    // One bit for each permission, counted from the high end of a byte: number 10 goes to byte 1
    // with mask 1 << 5. The 32 bytes hold numbers 0 to 255, and nothing here guards against a
    // larger one.
    uint8_t bytes[32] = {};
    for (AccountPermission id : { AccountPermission::ProfilePicture, AccountPermission::ChangeEmailAddress,
             AccountPermission::EditNames, AccountPermission::ChangePassword, AccountPermission::PersonalInformation })
        bytes[int(id) / 8] |= uint8_t(1u << (7 - int(id) % 8));
    item.setPermissions(bytes, 32);
}

TEST(PersonalInfoLook, WithAndWithoutAccountRowsAndTheRequiredFieldsMessage)
{
    // The lambda captures nothing and builds its own model, host and window, so no state passes
    // from one run to the next through it. A failed ASSERT leaves the lambda at once and skips the
    // clean-up at its end.
    testsupport::runAtBothScales([] {
        clearSettingsStore();
        gFullProductName = QStringLiteral("Ostrel Palvek");
        SettingsModel model;
        BuddyItem* own = model.ownAccountItem();
        own->setFirstName(QStringLiteral("Cara"));
        own->setLastName(QStringLiteral("Test"));
        own->setDisplayName(QStringLiteral("Cara T"));
        own->setEmail(QStringLiteral("cara@example.test"));
        own->setTelephone(QStringLiteral("555-0101"));
        own->setCompany(QStringLiteral("Test Co"));
        own->setCountry(QStringLiteral("GB"));
        // Granted before the window is built, so that the first picture has the account rows, the
        // edit buttons and the picture row in it.
        grantAll(*own);
        TestSettingsHost host(model);
        VSettingsDialog dialog(nullptr, &host, false, false);
        dialog.show();
        // Set before settle(), so that the link is already laid out and painted when the picture
        // is taken.
        dialog.setManageAccountLink(QStringLiteral("https://portal.example.test/acct"));
        settle(&dialog);
        SettingsPagePersonalInfo* page = dialog.personalInfoPage();
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->isVisible());
        const QImage full = testsupport::savedPicture(&dialog, QStringLiteral("settings-personal-info"));
        ASSERT_FALSE(full.isNull());
        testsupport::expectTextsShown(&dialog, full);
        // The link stands out from the page in its own blue.
        const QRect link = testsupport::inWindow(page->form().label_manageAccount, &dialog);
        // The commonest colour inside the link's rectangle is taken as the background, so no theme
        // colour has to be written into the test. More than ten pixels must then differ clearly
        // from it.
        const QColor background = testsupport::commonest(full, link);
        EXPECT_GT(testsupport::pixelsStandingOut(full, link, background, 3.0), 10);

        // The sign-on kind changes after the page exists, and the window applies it only through
        // updateAccountPages(). A window built under kind 3 would have no personal information
        // page to picture.
        model.setLogonKind(3);
        dialog.updateAccountPages();
        settle(&dialog);
        const QImage reduced = testsupport::savedPicture(&dialog, QStringLiteral("settings-personal-info-no-account"));
        ASSERT_FALSE(reduced.isNull());
        testsupport::expectTextsShown(&dialog, reduced);
        EXPECT_FALSE(page->form().lineEdit_emailAddress->isVisible());

        // Both required fields are emptied, so save() must return false and open its message. The
        // last name is left filled in.
        page->form().lineEdit_firstName->clear();
        page->form().lineEdit_displayName->clear();
        ASSERT_FALSE(page->save());
        VDialog* message = nullptr;
        // save() returns only a bool, so the message has to be looked for among the application's
        // top-level windows. Hidden dialogs are passed over, and if several are visible the last
        // one found is used.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                if (d->isVisible())
                    message = d;
        ASSERT_TRUE(message);
        settle(message);
        const QImage required = testsupport::savedPicture(message, QStringLiteral("settings-personal-info-required"));
        ASSERT_FALSE(required.isNull());
        testsupport::expectTextsShown(message, required);
        delete message;
        clearSettingsStore();
    });
}

} // namespace
