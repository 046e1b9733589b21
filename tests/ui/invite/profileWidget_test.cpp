// The profile dialog tells its owner of its end however it ends, so the owner forgets it.
#include "ui/foundation/foundationResources.h"
#include "ui/invite/profileWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <functional>

namespace {

TEST(ProfileWidgetEnd, EveryWayOfClosingIsAcceptedAndReleasesTheDialog)
{
    initFoundationResources();
    struct Case {
        const char* name;
        std::function<void(ProfileWidget*)> end;
    };
    const Case cases[] = {
        { "Escape", [](ProfileWidget* p) { QTest::keyClick(p, Qt::Key_Escape); } },
        { "OK", [](ProfileWidget* p) { QTest::mouseClick(p->okButton(), Qt::LeftButton); } },
        { "window closed", [](ProfileWidget* p) { p->close(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        auto* profile = new ProfileWidget(&owner, 2002, QStringLiteral("Dev Test"));
        QPointer<ProfileWidget> watched(profile);
        QSignalSpy accepted(profile, &QDialog::accepted);
        profile->show();
        QApplication::processEvents();
        c.end(profile);
        EXPECT_EQ(accepted.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
    }
}

} // namespace
