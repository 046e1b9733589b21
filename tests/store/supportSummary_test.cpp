/*
 * Checks the tab-separated line that supportSummary() builds from a UserRecord, first as a whole
 * and then column by column with section(). Both tests take the same filled record, change single
 * fields on it and give it up through release() rather than delete.
 */
#include "store/userRecord.h"

#include <gtest/gtest.h>

namespace {

UserRecord* filledRecord()
{
    auto* r = new UserRecord;
    r->m_displayName = QStringLiteral("Cara Ng");
    r->m_email = QStringLiteral("cara@example.test");
    r->m_phone = QStringLiteral("555");
    r->m_meetingRole = 1;
    r->m_platform = 11;
    r->m_clientType = 9;
    r->m_version = QStringLiteral("12.13.0.0749");
    // Set so that the exact comparison of the whole line fails if this field ever turns up in it.
    r->m_addedText = QStringLiteral("not shown");
    r->m_sessionText = QStringLiteral("session");
    r->m_accountText4 = QStringLiteral("en");
    r->m_country = QStringLiteral("NZ");
    r->m_company = QStringLiteral("Ostrel");
    return r;
}

} // namespace

TEST(SupportSummary, ColumnsInOrderWithNoTabBetweenTelephoneAndRole)
{
    UserRecord* r = filledRecord();
    EXPECT_EQ(r->supportSummary().toStdString(),
        "Cara Ng\tcara@example.test\t555Presenter\tLinux Debian\tLinux Client\t12.13.0.0749\ten\tNZ\tsession\t"
        "Ostrel\tunauth\t");
    r->m_loaded = true;
    // The leading tab matters: "\tunauth\t" also ends in "auth\t", so without it the check would
    // pass for a record that is not loaded.
    EXPECT_TRUE(r->supportSummary().endsWith(QStringLiteral("\tauth\t")));
    r->release();
}

TEST(SupportSummary, RolePlatformAndClientTypeNames)
{
    const struct {
        int role;
        const char* roleText;
    } roles[]
        = { { 0, "Role: 0" }, { 1, "Presenter" }, { 2, "Promoted to Presenter" }, { 3, "Participant" }, { 4, "Moved" },
              { 5, "Demoted to Participant" }, { 6, "Head Collaborator" }, { 7, "Collaborator" }, { 8, "Role: 8" } };
    UserRecord* r = filledRecord();
    // Roles 0 and 8 lie just outside the named range 1 to 7 and fall back to the number. Phone and
    // role share column 2, so role 4 is expected as "555Moved".
    for (const auto& c : roles) {
        r->m_meetingRole = c.role;
        EXPECT_EQ(r->supportSummary().section(QChar(9), 2, 2), QStringLiteral("555") + QLatin1String(c.roleText));
    }
    const struct {
        int platform;
        const char* text;
    } platforms[]
        = { { 0, "Platform 0" }, { 3, "Linux" }, { 11, "Linux Debian" }, { 12, "Linux RPM" }, { 13, "Platform 13" } };
    for (const auto& c : platforms) {
        r->m_platform = c.platform;
        EXPECT_EQ(r->supportSummary().section(QChar(9), 3, 3), QLatin1String(c.text));
    }
    r->m_clientType = 15;
    EXPECT_EQ(r->supportSummary().section(QChar(9), 4, 4), QStringLiteral("Client Type 15"));
    r->m_clientType = 0;
    EXPECT_EQ(r->supportSummary().section(QChar(9), 4, 4), QStringLiteral("Client Type 0"));
    r->release();
}
