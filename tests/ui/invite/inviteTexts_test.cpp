// The invitation windows show names and addresses from the server and from other users: as written, at
// both screen scales.
#include "store/chatRecords.h"
#include "support/markupProbe.h"
#include "support/scaledRuns.h"
#include "ui/foundation/foundationResources.h"
#include "ui/invite/addBuddyWidget.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/invite/inviteRoleOptionDialogs.h"
#include "ui/invite/inviteRoomDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextEdit>
#include <functional>
#include <memory>

namespace {

// Each sink builds one window around a text that another user could have written; the inner loop
// puts the probe's texts through it and asks the probe whether they show as text. The found
// account's details are checked apart, against the exact contents of a text box.
TEST(InviteTexts, NamesAndAddressesShowMarkupAsText)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        MarkupProbe probe;
        // A failed ASSERT leaves just the enclosing lambda, which is why the lambda passed to
        // runAtBothScales() returns nothing.
        ASSERT_TRUE(probe.ready());
        struct Sink {
            const char* name;
            // The returned window has no parent, so the caller owns it.
            std::function<QWidget*(const QString&)> show;
        };
        const Sink sinks[] = {
            { "invitation question",
                [](const QString& t) -> QWidget* {
                    return new InviteRoomDialog(
                        nullptr, QStringLiteral("Palvek"), QStringLiteral("%1 invites you.").arg(t));
                } },
            { "waiting for the invited user",
                [](const QString& t) -> QWidget* {
                    return new DragInviteWaitDialog(nullptr, QStringLiteral("Palvek"),
                        QStringLiteral("Waiting for %1 to answer.").arg(t), 7, 8, nullptr);
                } },
            { "role for a contact",
                [](const QString& t) -> QWidget* {
                    return new InviteContactSelectRoleDialog(nullptr, 2002, QString(), QString(), t, UserModeAvailable,
                        { InviteRole(QStringLiteral("r"), QStringLiteral("Guest"), QString(), QString(), {}, {}) });
                } },
            { "way of inviting",
                [](const QString& t) -> QWidget* {
                    return new InviteContactSelectOptionsDialog(
                        nullptr, 6001, 2002, QString(), QString(), t, UserModeAvailable, InviteRole(), false);
                } },
            { "pop-up sent",
                [](const QString& t) -> QWidget* {
                    // Differs from the sink before it in the last argument alone, which picks the
                    // other form of the same dialog.
                    return new InviteContactSelectOptionsDialog(
                        nullptr, 6001, 2002, QString(), QString(), t, UserModeAvailable, InviteRole(), true);
                } },
        };
        // Runs on through both loops, so the saved pictures of one scale get different names:
        // InviteTexts.1, InviteTexts.2 and so on.
        int n = 0;
        for (const Sink& sink : sinks) {
            for (const QString& text : probe.texts()) {
                probe.pictureOpened();
                std::unique_ptr<QWidget> window(sink.show(text));
                window->show();
                EXPECT_TRUE(probe.showsAsText(window.get(), text)) << sink.name << " with " << text.toStdString();
                EXPECT_FALSE(testsupport::saveGrab(window.get(), QStringLiteral("InviteTexts.%1").arg(++n)).isEmpty());
            }
        }
        // The found account's details go into a text box: written as text, the picture never read.
        for (const QString& text : probe.texts()) {
            // The result is dropped here; the call that counts is the one after the window was
            // shown and its text read.
            probe.pictureOpened();
            auto window = std::make_unique<AddBuddyWidget>(3);
            window->onBuddyFound(9, text, QStringLiteral("Last"), text, text, text, 0);
            window->show();
            EXPECT_FALSE(testsupport::saveGrab(window.get(), QStringLiteral("InviteTexts.%1").arg(++n)).isEmpty());
            // One arg() call replaces all four %1 places, and the inserted text is not searched
            // for further place markers. The first name is the probe's text and the last name is
            // fixed, hence "%1 Last".
            EXPECT_EQ(window->results()->toPlainText(),
                QStringLiteral("User name:\t%1 Last\nEmail:   \t%1\nPhone:   \t%1\nCountry/Region: \t%1").arg(text));
            EXPECT_FALSE(probe.pictureOpened()) << text.toStdString();
        }
    });
}

} // namespace
