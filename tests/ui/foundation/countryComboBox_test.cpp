// The country chooser: its rows in order, look-ups by code, translated names and the stored code.
#include "ui/foundation/countryComboBox.h"

#include "support/requiredTools.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTranslator>

namespace {

// Gives the first row with exactly this text, or -1 if there is none, so a caller that goes on to
// use the row has to rule out -1.
int rowOfName(const CountryComboBox& box, const QString& name)
{
    return box.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

TEST(CountryComboBox, TheRowsInOrderWithTheirCodes)
{
    CountryComboBox box;
    ASSERT_EQ(box.count(), 244);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.currentCode(), QStringLiteral("AF"));
    EXPECT_EQ(box.currentName(), QStringLiteral("Afghanistan"));
    EXPECT_EQ(box.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    struct Row {
        int index;
        const char* code;
        const char* name;
    };
    // Ends, neighbours of the two standard rows, and names kept as they have always been written.
    const Row rows[] = {
        { 1, "AX", "Aland Islands" },
        { 11, "AM", "Armenia" },
        { 13, "AU", "Australia" },
        { 63, "NL", "Dutch" },
        { 67, "GQ", "Equatorial Guinuea" },
        { 93, "GW", "Guinea-Bassau" },
        { 147, "MS", "Monteserrat" },
        { 154, "NL", "Netherlands" },
        { 232, "UY", "Uraguay" },
        { 243, "ZW", "Zimbabwe" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(box.itemText(r.index), QString::fromLatin1(r.name));
        EXPECT_EQ(box.itemData(r.index, Qt::UserRole).toString(), QString::fromLatin1(r.code));
    }

    // Two-letter codes, NL the only one twice, and none of the six codes the list leaves out.
    QSet<QString> codes;
    // Collects a code each time it turns up again. Comparing with a list that holds NL once
    // therefore also rules out a third NL row, which would put it in here twice.
    QStringList twice;
    for (int i = 0; i < box.count(); ++i) {
        const QString code = box.itemData(i, Qt::UserRole).toString();
        EXPECT_TRUE(code.size() == 2 && code == code.toUpper()) << code.toStdString();
        if (codes.contains(code))
            twice << code;
        codes.insert(code);
    }
    EXPECT_EQ(twice, QStringList { QStringLiteral("NL") });
    for (const char* absent : { "CU", "IR", "KP", "SD", "SS", "SY" })
        EXPECT_FALSE(codes.contains(QString::fromLatin1(absent))) << absent;
}

// Checks the hand-written rows against the system's ISO 3166-1 data, so the expected name of AW
// and the expected code of Mauritania come from the file and not from this test.
TEST(CountryComboBox, TheStandardRowsMatchTheIsoCodesData)
{
    QFile data(QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json"));
    if (!data.open(QIODevice::ReadOnly))
        SKIP_OR_FAIL_WITHOUT_TOOL() << "no iso-codes data";
    // The two look-ups run in opposite directions: AW is searched by code to get its name,
    // Mauritania by name to get its code.
    QString arubaName;
    QString mauritaniaCode;
    const QJsonArray entries
        = QJsonDocument::fromJson(data.readAll()).object().value(QStringLiteral("3166-1")).toArray();
    for (const QJsonValue& v : entries) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("alpha_2")).toString() == QLatin1String("AW"))
            arubaName = e.value(QStringLiteral("name")).toString();
        if (e.value(QStringLiteral("name")).toString() == QLatin1String("Mauritania"))
            mauritaniaCode = e.value(QStringLiteral("alpha_2")).toString();
    }
    // Stops here if the data has no such entry, since an empty expected value would make the
    // comparisons below meaningless.
    ASSERT_FALSE(arubaName.isEmpty());
    ASSERT_FALSE(mauritaniaCode.isEmpty());

    CountryComboBox box;
    // The map is not there until this call; without it nameOfCurrentCode further down would give
    // the bare code.
    box.buildCodeNameMap();
    EXPECT_EQ(box.itemText(12), arubaName);
    EXPECT_EQ(box.itemData(12, Qt::UserRole).toString(), QStringLiteral("AW"));
    const int mauritania = rowOfName(box, QStringLiteral("Mauritania"));
    EXPECT_EQ(mauritania, 138);
    EXPECT_EQ(box.itemData(mauritania, Qt::UserRole).toString(), mauritaniaCode);
    ASSERT_GE(box.setCurrentCode(mauritaniaCode), 0);
    EXPECT_EQ(box.nameOfCurrentCode(), QStringLiteral("Mauritania"));
}

// Two look-ups are kept apart here: setCurrentCode searches the rows and returns the row found or
// -1, while nameOfCurrentCode goes through the map from buildCodeNameMap. For NL, which has two
// rows, they give different names.
TEST(CountryComboBox, LookUpsByCode)
{
    CountryComboBox box;
    EXPECT_EQ(box.setCurrentCode(QStringLiteral("DE")), rowOfName(box, QStringLiteral("Germany")));
    EXPECT_EQ(box.currentName(), QStringLiteral("Germany"));
    // Without the map the code stands for itself.
    EXPECT_EQ(box.nameOfCurrentCode(), QStringLiteral("DE"));
    box.buildCodeNameMap();
    EXPECT_EQ(box.nameOfCurrentCode(), QStringLiteral("Germany"));

    // NL selects its first row while the map keeps the later name.
    EXPECT_EQ(box.setCurrentCode(QStringLiteral("NL")), 63);
    EXPECT_EQ(box.currentName(), QStringLiteral("Dutch"));
    EXPECT_EQ(box.nameOfCurrentCode(), QStringLiteral("Netherlands"));

    // Codes match exactly: lower case and unknown codes leave the selection, yet are stored.
    for (const char* code : { "de", "CU", "" }) {
        SCOPED_TRACE(code);
        // A failed look-up still replaces the stored code, so from here on storedCode and the
        // selected row disagree: the row stays at 63, the NL one chosen above.
        EXPECT_EQ(box.setCurrentCode(QString::fromLatin1(code)), -1);
        EXPECT_EQ(box.currentIndex(), 63);
        EXPECT_EQ(box.storedCode(), QString::fromLatin1(code));
    }
}

TEST(CountryComboBox, AStoredCodeTheListLacksCanBeAdded)
{
    CountryComboBox box;
    // A new box stores US although its selected row is the first one, Afghanistan, so the stored
    // code does not follow from the selection.
    EXPECT_EQ(box.storedCode(), QStringLiteral("US"));
    box.addCountry(QStringLiteral("CU"), QStringLiteral("CU"));
    // The list has rows 0 to 243, so the added one lands at the end as row 244.
    EXPECT_EQ(box.setCurrentCode(QStringLiteral("CU")), 244);
    EXPECT_EQ(box.currentName(), QStringLiteral("CU"));
    EXPECT_EQ(box.nameOfCurrentCode(), QStringLiteral("CU"));
}

// Renames one string of one context. For all others it returns a null string, which tells Qt to
// fall back to the source text, so the other rows stay English.
class RenamingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "CountryComboBox") == 0 && qstrcmp(source, "Germany") == 0)
            return QStringLiteral("Deutschland");
        return QString();
    }
    // No translation file is loaded, so the base class would report itself empty and
    // installTranslator would return false.
    bool isEmpty() const override { return false; }
};

TEST(CountryComboBox, TranslatedNamesShowWhileTheMapKeepsTheEnglishOnes)
{
    RenamingTranslator translator;
    // The translator is installed just while the box is built, which is when the rows get their
    // texts. Removing it afterwards keeps it from reaching other tests and leaves Deutschland in
    // the row.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    CountryComboBox box;
    QCoreApplication::removeTranslator(&translator);
    box.buildCodeNameMap();
    ASSERT_GE(box.setCurrentCode(QStringLiteral("DE")), 0);
    EXPECT_EQ(box.currentName(), QStringLiteral("Deutschland"));
    // Since the row itself reads Deutschland, this name cannot have been taken from the row's
    // text.
    EXPECT_EQ(box.nameOfCurrentCode(), QStringLiteral("Germany"));
    EXPECT_EQ(box.itemText(0), QStringLiteral("Afghanistan"));
}

} // namespace
