// The profile dialog: which rows a contact or a room participant shows, the country by its name, the
// picture, and the owner hearing of its end however it ends.
#include "ui/invite/profileWidget.h"

#include "store/userRecord.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/foundationResources.h"
#include "ui/models/managerItems.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest/QTest>
#include <functional>
#include <memory>

namespace {

using Row = ProfileWidget::Row;

// Builds a contact whose name and address are fixed while telephone and company vary, since these
// two decide whether their rows show. The country is not passed: a test that wants another than
// the item's default calls setCountry().
std::unique_ptr<BuddyItem> contactItem(const QString& telephone, const QString& company)
{
    return std::make_unique<BuddyItem>(2002, 10, 0, QStringLiteral("Dev Test"), QStringLiteral("Dev"),
        QStringLiteral("Test"), QStringLiteral("Dev"), telephone, QStringLiteral("dev@example.test"), company, 1, 0,
        QString(), 2, 0, QString(), 0);
}

// Sets the five fields the rows are made from; just the country varies. An empty country is a case
// of its own, as it takes the country row away.
void fillRecord(UserRecord& r, const QString& country)
{
    r.m_displayName = QStringLiteral("Dev Test");
    r.m_email = QStringLiteral("dev@example.test");
    r.m_phone = QStringLiteral("555-0102");
    r.m_company = QStringLiteral("Example Ltd");
    r.m_country = country;
}

// The texts of the shown rows, caption and value, in row order.
QStringList shownRows(const ProfileWidget& p)
{
    // isVisible() is true just when the label and its parents up to the window are shown, so the
    // profile has to be shown before this is called; on a hidden one the list would come back
    // empty.
    QStringList rows;
    for (int r = 0; r < ProfileWidget::RowCount; ++r) {
        const Row row = Row(r);
        EXPECT_EQ(p.captionLabel(row)->isVisible(), p.valueLabel(row)->isVisible()) << r;
        if (p.valueLabel(row)->isVisible())
            rows << p.captionLabel(row)->text() + QLatin1Char('=') + p.valueLabel(row)->text();
    }
    return rows;
}

class RenamingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "CountryComboBox") == 0 && qstrcmp(source, "Germany") == 0)
            return QStringLiteral("Deutschland");
        // A null string means no translation; Qt then asks the next translator and at last falls
        // back to the source text.
        return QString();
    }
    // The base class calls itself empty while no file is loaded, and installTranslator() reports
    // failure for an empty translator.
    bool isEmpty() const override { return false; }
};

// Every case fills a fresh profile through showBuddy() or showUserRecord() and compares the
// visible rows as caption=value strings. An empty value hides its row, except for the name.
TEST(ProfileWidgetRows, FromAContactOrARoomRecord)
{
    initFoundationResources();
    struct Case {
        const char* name;
        std::function<void(ProfileWidget&)> fill;
        QStringList rows;
    };
    const Case cases[] = {
        { "contact without telephone and company",
            [](ProfileWidget& p) {
                // The item is freed when the lambda returns, before the rows are read, so the
                // labels must not depend on it.
                auto item = contactItem(QString(), QString());
                item->setCountry(QStringLiteral("GB"));
                p.showBuddy(item.get());
            },
            { "Name=Dev Test", "Email=dev@example.test", "Country/Region=United Kingdom" } },
        { "contact without a country",
            [](ProfileWidget& p) {
                // No country is set here, yet a country row is expected: a contact starts with a
                // default one. The record with an empty country in the next case has no such row.
                auto item = contactItem(QStringLiteral("555-0102"), QStringLiteral("Example Ltd"));
                p.showBuddy(item.get());
            },
            { "Name=Dev Test", "Email=dev@example.test", "Phone=555-0102", "Company=Example Ltd",
                "Country/Region=United States" } },
        { "participant with an empty country",
            [](ProfileWidget& p) {
                UserRecord r;
                fillRecord(r, QString());
                p.showUserRecord(r);
            },
            { "Name=Dev Test", "Email=dev@example.test", "Phone=555-0102", "Company=Example Ltd" } },
        { "participant from NL",
            [](ProfileWidget& p) {
                UserRecord r;
                fillRecord(r, QStringLiteral("NL"));
                p.showUserRecord(r);
            },
            { "Name=Dev Test", "Email=dev@example.test", "Phone=555-0102", "Company=Example Ltd",
                "Country/Region=Dutch (Netherlands)" } },
        { "participant from a country the list lacks",
            [](ProfileWidget& p) {
                UserRecord r;
                // A code without an entry in the country list is shown as it is, so CU stays CU
                // instead of losing its row.
                fillRecord(r, QStringLiteral("CU"));
                p.showUserRecord(r);
            },
            { "Name=Dev Test", "Email=dev@example.test", "Phone=555-0102", "Company=Example Ltd",
                "Country/Region=CU" } },
        { "participant from DE",
            [](ProfileWidget& p) {
                UserRecord r;
                fillRecord(r, QStringLiteral("DE"));
                p.showUserRecord(r);
            },
            { "Name=Dev Test", "Email=dev@example.test", "Phone=555-0102", "Company=Example Ltd",
                "Country/Region=Germany" } },
        { "a record without a name still shows the name row",
            [](ProfileWidget& p) {
                UserRecord r;
                p.showUserRecord(r);
            },
            { "Name=" } },
        { "<b> markup from another account shows as text",
            [](ProfileWidget& p) {
                UserRecord r;
                r.m_displayName = QStringLiteral("<b>Bo</b>");
                p.showUserRecord(r);
            },
            { "Name=<b>Bo</b>" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        // Declared after its owner and so destroyed before it; the other way round the owner would
        // delete a child that lives on the stack.
        ProfileWidget profile(&owner, 2002, QStringLiteral("Dev Test"));
        profile.show();
        c.fill(profile);
        EXPECT_EQ(shownRows(profile), c.rows);
        EXPECT_EQ(profile.valueLabel(Row::NameRow)->textFormat(), Qt::PlainText);
    }
}

// Fills one open profile three times, full, sparse and full again, to see that no row keeps a text
// or a place from the filling before.
TEST(ProfileWidgetRows, RefillingSetsEveryRowAnewAndHiddenRowsTakeNoSpace)
{
    initFoundationResources();
    QWidget owner;
    ProfileWidget profile(&owner, 2002, QStringLiteral("Dev Test"));
    EXPECT_EQ(profile.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(profile.testAttribute(Qt::WA_DeleteOnClose));
    profile.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
    profile.show();
    UserRecord full;
    fillRecord(full, QStringLiteral("DE"));
    profile.showUserRecord(full);
    // Layout changes are carried out through posted events; positions and heights read before
    // these are handled could be stale.
    QApplication::processEvents();
    const int phoneTop = profile.captionLabel(Row::PhoneRow)->y();
    const int fullHeight = profile.height();

    auto item = contactItem(QString(), QString());
    profile.showBuddy(item.get());
    QApplication::processEvents();
    EXPECT_EQ(shownRows(profile),
        (QStringList { "Name=Dev Test", "Email=dev@example.test", "Country/Region=United States" }));
    // The country row moves up into the telephone row's place.
    EXPECT_EQ(profile.captionLabel(Row::CountryRow)->y(), phoneTop);
    EXPECT_EQ(profile.valueLabel(Row::CountryRow)->y(), phoneTop);
    // Not strictly smaller: the rows need less height, but the window is allowed to keep what it
    // had.
    EXPECT_LE(profile.height(), fullHeight);

    // A longer text on the open profile widens it at once.
    full.m_email = QStringLiteral("a.longer.address@example.test");
    profile.showUserRecord(full);
    // No events are processed between filling and measuring, so the new width has to be set within
    // showUserRecord() itself.
    EXPECT_GE(profile.width(), profile.sizeHint().width());
    EXPECT_GT(profile.width(), QFontMetrics(profile.valueLabel(Row::EmailRow)->font()).horizontalAdvance(full.m_email));

    // The caption and the value of a row stay on one line.
    for (Row row : { Row::NameRow, Row::EmailRow, Row::CountryRow })
        EXPECT_EQ(profile.captionLabel(row)->y(), profile.valueLabel(row)->y()) << row;
}

TEST(ProfileWidgetRows, ATranslatedCountryNameIsFollowedByTheEnglishOne)
{
    initFoundationResources();
    RenamingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    QWidget owner;
    ProfileWidget profile(&owner, 2002, QStringLiteral("Dev Test"));
    // The translator is gone before the record is filled in, so the translated name must come from
    // what the constructor prepared.
    QCoreApplication::removeTranslator(&translator);
    UserRecord r;
    fillRecord(r, QStringLiteral("DE"));
    profile.showUserRecord(r);
    EXPECT_EQ(profile.valueLabel(Row::CountryRow)->text(), QStringLiteral("Deutschland (Germany)"));
}

TEST(ProfileWidgetPicture, ShownOrHiddenAndTheTitle)
{
    initFoundationResources();
    QWidget owner;
    ProfileWidget profile(&owner, 2002, QStringLiteral("Dev Test"));
    profile.show();
    QStringList titles;
    // The title is found among all labels by its beginning; comparing the whole list also catches
    // a second label of that kind.
    for (QLabel* label : profile.findChildren<QLabel*>())
        if (label->text().startsWith(QLatin1String("Profile")))
            titles << label->text();
    EXPECT_EQ(titles, QStringList { QStringLiteral("Profile - Dev Test") });

    // Smaller than the limit in both directions, so it is kept at 64 by 48 and not enlarged.
    QPixmap face(64, 48);
    face.fill(Qt::red);
    profile.setPicture(face);
    EXPECT_TRUE(profile.pictureLabel()->isVisible());
    EXPECT_EQ(profile.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(64, 48));
    // A record leaves the picture as it is.
    UserRecord r;
    fillRecord(r, QString());
    profile.showUserRecord(r);
    EXPECT_TRUE(profile.pictureLabel()->isVisible());
    // A full-size picture is scaled down to fit, keeping its shape.
    QPixmap large(400, 200);
    large.fill(Qt::blue);
    profile.setPicture(large);
    // The longer side is limited to 96 times the scale factor: at factor 1 a picture of 400 by 200
    // becomes 96 by 48, at 1.5 it becomes 144 by 72.
    const int side = qRound(96 * profile.scaleFactor());
    EXPECT_EQ(profile.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(side, side / 2));

    profile.setPicture(QPixmap());
    EXPECT_FALSE(profile.pictureLabel()->isVisible());

    // A contact's picture: the default one when the contact has none.
    auto item = contactItem(QString(), QString());
    profile.showBuddy(item.get());
    EXPECT_TRUE(profile.pictureLabel()->isVisible());
    EXPECT_FALSE(profile.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// Escape and closing the window would normally reject a QDialog; here each way has to end in
// accepted(), and just once, so that one signal is enough to hear of the end.
TEST(ProfileWidgetEnd, EveryWayOfClosingIsAcceptedAndReleasesTheDialog)
{
    initFoundationResources();
    struct Case {
        const char* name;
        std::function<void(ProfileWidget*)> end;
    };
    const Case cases[] = {
        { "Escape", [](ProfileWidget* p) { QTest::keyClick(p, Qt::Key_Escape); } },
        { "Close", [](ProfileWidget* p) { QTest::mouseClick(p->closeProfileButton(), Qt::LeftButton); } },
        { "Return on the default button", [](ProfileWidget* p) { QTest::keyClick(p, Qt::Key_Return); } },
        { "window closed", [](ProfileWidget* p) { p->close(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        // Created with new because the dialog deletes itself when closed; an object on the stack
        // would be freed twice.
        auto* profile = new ProfileWidget(&owner, 2002, QStringLiteral("Dev Test"));
        EXPECT_EQ(profile->closeProfileButton()->text(), QStringLiteral("Close"));
        EXPECT_EQ(profile->closeProfileButton()->accessibleName(), QStringLiteral("Close"));
        EXPECT_TRUE(profile->closeProfileButton()->isDefault());
        QPointer<ProfileWidget> watched(profile);
        QSignalSpy accepted(profile, &QDialog::accepted);
        profile->show();
        QApplication::processEvents();
        c.end(profile);
        EXPECT_EQ(accepted.count(), 1);
        // Deletion on close is posted as a DeferredDelete event, which waits until control returns
        // to an event loop; sending it here makes the release happen before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
    }
}

TEST(ProfileLook, EveryRowAtBothScales)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        ProfileWidget profile(nullptr, 2002, QStringLiteral("Dev Test"));
        profile.setAttribute(Qt::WA_DeleteOnClose, false);
        profile.show();
        UserRecord r;
        fillRecord(r, QStringLiteral("NL"));
        profile.showUserRecord(r);
        QPixmap face(96, 96);
        face.fill(QColor(200, 120, 60));
        profile.setPicture(face);
        QApplication::processEvents();
        // The file name carries the DPI, so the pictures of the two scales do not overwrite each
        // other.
        const QImage picture = testsupport::savedPicture(
            &profile, QStringLiteral("Profile.every-row.%1").arg(testsupport::scaledChildDpi()));
        ASSERT_FALSE(picture.isNull());
        testsupport::expectTextsShown(&profile, picture);
    });
}

} // namespace
