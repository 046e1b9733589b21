/*
 * Writes structured content items to a JSON file and reads them back, then compares types, fields,
 * exact text and log lines. The fixture's exported() or importedText() puts a file at m_path, and
 * imported() reads that path through the loader registry and leaves the log lines of the read in
 * m_logs. One of the first two therefore has to run before imported(), and m_logs has to be
 * checked before the next import replaces it. Besides plain round trips, the tests feed in
 * handwritten text with nulls, other versions and items of the wrong type. The last test leaves
 * JSON aside and converts items into DBItem and DBData records.
 */
#include "store/jsonItems.h"
#include "store/urlItem.h"

#include "base/objMsg.h"
#include "jsonTestSupport.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/jsontransporter.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

using testsupport::guidOf;

// Google Test builds a new fixture for each test, so no test sees the folder, path or log lines of
// another.
class JsonItemsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder to write to.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Exports the item under a display name, as the content export does, and returns the file text.
    QByteArray exported(const Transportable& item, const QString& displayName = "Item")
    {
        // Each export reuses this one file name, so a second export in the same test replaces the
        // first.
        m_path = m_dir.filePath("item.json");
        {
            // The inner block ends the writer's life before the file is read, so the text returned
            // cannot miss anything the writer holds back until its destructor.
            JsonWriter writer(m_path);
            writer.writeObject(displayName, &item);
        }
        return readTextFile(m_path);
    }

    // Reads the file's root item back as T; the log lines of the read are kept in m_logs.
    template<class T> std::unique_ptr<T> imported()
    {
        // The capture starts before the reader exists, so lines logged while the file is opened
        // are kept too.
        LogCapture log;
        JsonReader reader(m_path, &LoaderRegistry::instance());
        // The root is looked up by whatever name the file gives it, so tests can choose any
        // display name. An item that is not a T comes back as null, and "the test" is the place
        // named in the log line of that refusal.
        std::unique_ptr<T> item(transportableAs<T>(reader.readObject(reader.rootName()), "the test"));
        // The lines are copied out here because the capture ends with this function.
        m_logs = log.messages();
        return item;
    }

    // The item is read back as the T named by the caller, which need not be the type that was
    // written. The file stays in place, so its text can still be read afterwards.
    template<class T> std::unique_ptr<T> roundTrip(const Transportable& item)
    {
        exported(item);
        return imported<T>();
    }

    // Reading as the common base leaves the type check to the test, which uses dynamic_cast on the
    // result. The returned pointer owns the item, so the cast pointer is valid only while that
    // owner keeps it.
    std::unique_ptr<Transportable> importedText(const QByteArray& text)
    {
        m_path = writeTextFile(m_dir, "given.json", text);
        return imported<Transportable>();
    }

    // Deletes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir m_dir;
    // The link between writing and reading: set by exported() and importedText(), read by
    // imported().
    QString m_path;
    // Holds the lines of the latest import alone; what an export logs is not in it.
    QStringList m_logs;
};

// Returns a new object as a raw pointer, to be put straight into an entry's m_responses.
JsonListResp* response(const QString& text, quint64 timestamp)
{
    auto* resp = new JsonListResp;
    resp->m_respText = text;
    resp->m_respSubmittedBy = "Ann";
    resp->m_respTimestamp = timestamp;
    return resp;
}

} // namespace

TEST_F(JsonItemsTest, WebLinkRoundTripsAsPalvekURL)
{
    JsonURL link;
    link.m_name = "Docs";
    // The quotation marks and the backslash have to be escaped in JSON, so this value shows that
    // writing and reading agree on the escapes.
    link.m_urlString = "https://example.org/?q=\"x\"&y=\\";
    link.m_urlType = 3;
    auto back = roundTrip<JsonURL>(link);
    ASSERT_NE(back, nullptr);
    // The item written is a plain JsonURL, but the registry's loader creates the derived
    // PalvekURL, here and likewise for the other Palvek types below.
    EXPECT_NE(dynamic_cast<PalvekURL*>(back.get()), nullptr);
    EXPECT_EQ(back->m_itemID, link.m_itemID);
    EXPECT_EQ(back->m_dataID, link.m_dataID);
    EXPECT_EQ(back->m_name, link.m_name);
    EXPECT_EQ(back->m_urlString, link.m_urlString);
    EXPECT_EQ(back->m_urlType, 3);
    // A field that is absent from the file leaves a log line, so an empty log shows that each
    // field looked for was found.
    EXPECT_TRUE(m_logs.isEmpty()) << m_logs.join('\n').toStdString();
}

namespace {

class ReferenceUrlLoader : public TransportLoader {
public:
    const char* typeName() const override { return "Url.ContentType.Palvek"; }
    quint16 typeCode() const override { return 18; }
    // Not used for the import below: reading goes through the registry, which yields a real item
    // for this type name.
    Transportable* load(TransportReader&) const override { return nullptr; }
};

// Writes itself as the web link of the reference content does: the fields of JsonURL under "Url...".
class ReferenceUrl : public JsonURL {
public:
    TransportLoader* loader() const override
    {
        // A function-local static lives until the program ends, so the pointer handed out stays
        // valid after the item is gone.
        static ReferenceUrlLoader loader;
        return &loader;
    }
};

} // namespace

TEST_F(JsonItemsTest, WebLinkExportedUnderTheOtherSpellingImportsAgain)
{
    ReferenceUrl link;
    link.m_name = "Tour";
    link.m_urlString = "https://example.org/tour";
    link.m_urlType = 1;
    // The raw text proves that the name from loader() went into the file; otherwise the import
    // could succeed by way of JsonURL's own name.
    EXPECT_TRUE(exported(link).startsWith(R"({"Item":{"Palvek.ContentType":"Url.ContentType.Palvek",)"));
    // The other spelling is the client's own web link, which the registry reads back as one.
    auto back = imported<UrlItem>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->itemID, link.m_itemID);
    EXPECT_EQ(back->dataID, link.m_dataID);
    EXPECT_EQ(back->name, "Tour");
    EXPECT_EQ(back->urlString, "https://example.org/tour");
    EXPECT_EQ(back->urlType, 1);
    // The other form has no launch setting: its absence is logged and reads as false.
    EXPECT_FALSE(back->doNotAutoLaunch);
    EXPECT_TRUE(m_logs.join('\n').contains("doNotAutoLaunch")) << m_logs.join('\n').toStdString();
}

TEST_F(JsonItemsTest, BusinessCardRoundTripsAsPalvekProfile)
{
    JsonProfile card;
    // Pointers to the fields let one loop fill them and another compare them. The order has to
    // match backFields below, because the two arrays are paired by index.
    QString* fields[] = { &card.m_name, &card.m_title, &card.m_role, &card.m_address1, &card.m_address2, &card.m_phone,
        &card.m_email, &card.m_website, &card.m_orgName, &card.m_orgUnit, &card.m_imageName };
    int n = 0;
    // Gives every field its own text, from "féld 1" to "féld 11", so two swapped fields show up as
    // a mismatch. The é is two bytes in UTF-8 and checks the text encoding as well. Afterwards n
    // is the number of fields, which the comparing loop uses.
    for (QString* field : fields)
        *field = QString::fromUtf8("f\xc3\xa9ld %1").arg(++n);
    // Covers each byte value from 0 to 255, including zero and bytes that are not valid UTF-8, so
    // the image data has to travel in a form that keeps raw bytes.
    for (int i = 0; i < 256; ++i)
        card.m_imageDataJPG.append(char(i));
    auto back = roundTrip<JsonProfile>(card);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<PalvekProfile*>(back.get()), nullptr);
    EXPECT_EQ(back->m_itemID, card.m_itemID);
    EXPECT_EQ(back->m_dataID, card.m_dataID);
    const QString* backFields[] = { &back->m_name, &back->m_title, &back->m_role, &back->m_address1, &back->m_address2,
        &back->m_phone, &back->m_email, &back->m_website, &back->m_orgName, &back->m_orgUnit, &back->m_imageName };
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(*backFields[i], *fields[i]) << i;
    EXPECT_EQ(back->m_imageDataJPG, card.m_imageDataJPG);
    EXPECT_TRUE(m_logs.isEmpty()) << m_logs.join('\n').toStdString();
}

TEST_F(JsonItemsTest, ListWithEntriesAndResponsesRoundTrips)
{
    JsonList list;
    list.m_name = "Ideas";
    list.m_instruction = "Add one";
    list.m_itemLabel = "Idea";
    // These three flags are set to the opposite of what a fresh list has, so a flag that is
    // skipped in either direction comes back with its default and fails the comparison.
    list.m_allowAnonymous = true;
    list.m_meTooPart = false;
    list.m_viewListPart = true;
    list.m_categoryLabel = "Area";
    // The empty string in the middle has to survive as an entry of its own; dropping it would
    // shift "blue" to index 1.
    list.m_categories = QStringList { "red", "", "blue" };
    auto* first = new JsonListItem;
    first->m_itemText = "One";
    first->m_itemSubmittedBy = "Bo";
    first->m_itemCategory = "red";
    first->m_itemMeToo = true;
    first->m_itemMeTooCnt = -3;
    // The largest 64-bit value, 18446744073709551615, fits neither a signed 64-bit integer nor a
    // double exactly, so it fails if the number passes through either on its way.
    first->m_itemTimestamp = std::numeric_limits<quint64>::max();
    // 2^63 + 1 is just beyond the signed range, and a double would round it to 2^63, losing the
    // final 1. The small value 1 in the second response checks the ordinary case next to it.
    first->m_responses = { response("yes", (1ull << 63) + 1), response("no", 1) };
    auto* second = new JsonListItem;
    second->m_itemText = "Two";
    list.m_listItems = { first, second };

    exported(list);
    auto back = imported<JsonList>();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<PalvekList*>(back.get()), nullptr);
    EXPECT_EQ(back->m_itemID, list.m_itemID);
    EXPECT_EQ(back->m_name, "Ideas");
    EXPECT_EQ(back->m_instruction, "Add one");
    EXPECT_EQ(back->m_itemLabel, "Idea");
    // Pointers to members let one loop compare all fifteen flags. The index printed on failure is
    // the position in this array, so 0 is m_allowAnonymous and 14 is m_viewListPart.
    const bool JsonList::*flags[] = { &JsonList::m_allowAnonymous, &JsonList::m_meTooPres, &JsonList::m_meTooPart,
        &JsonList::m_meTooCntPres, &JsonList::m_meTooCntPart, &JsonList::m_submittedByPres,
        &JsonList::m_submittedByPart, &JsonList::m_allowRespPres, &JsonList::m_allowRespPart, &JsonList::m_categoryPres,
        &JsonList::m_categoryPart, &JsonList::m_timePres, &JsonList::m_timePart, &JsonList::m_viewListPres,
        &JsonList::m_viewListPart };
    for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i)
        EXPECT_EQ((*back).*flags[i], list.*flags[i]) << i;
    EXPECT_EQ(back->m_categoryLabel, "Area");
    EXPECT_EQ(back->m_categories, list.m_categories);
    // The size is asserted, not just expected, because the lines below index into the list and
    // must not run when it is too short.
    ASSERT_EQ(back->m_listItems.size(), 2);
    const JsonListItem* one = back->m_listItems[0];
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->m_itemText, "One");
    EXPECT_EQ(one->m_itemSubmittedBy, "Bo");
    EXPECT_EQ(one->m_itemCategory, "red");
    EXPECT_TRUE(one->m_itemMeToo);
    EXPECT_EQ(one->m_itemMeTooCnt, -3);
    EXPECT_EQ(one->m_itemTimestamp, std::numeric_limits<quint64>::max());
    ASSERT_EQ(one->m_responses.size(), 2);
    EXPECT_EQ(one->m_responses[0]->m_respText, "yes");
    EXPECT_EQ(one->m_responses[0]->m_respSubmittedBy, "Ann");
    EXPECT_EQ(one->m_responses[0]->m_respTimestamp, (1ull << 63) + 1);
    EXPECT_EQ(one->m_responses[1]->m_respTimestamp, 1u);
    ASSERT_NE(back->m_listItems[1], nullptr);
    EXPECT_EQ(back->m_listItems[1]->m_itemText, "Two");
    EXPECT_TRUE(back->m_listItems[1]->m_responses.isEmpty());
    // The second entry has no responses, so that member is absent from the file.
    EXPECT_EQ(m_logs, QStringList { "Did not find \"responses\" field of ListItem.ContentType.Palvek object." });
}

TEST_F(JsonItemsTest, TableWithColumnsAndCellsRoundTrips)
{
    JsonTable table;
    table.m_name = "Plan";
    table.m_direction = 2;
    table.m_maxSize = 100;
    table.m_nextId = 7;
    // The column and the cell below share header ID 5, while the second column keeps its defaults.
    auto* column = new JsonTableHeader;
    column->m_headerType = 4;
    column->m_headerId = 5;
    column->m_headerText = "Who";
    column->m_choices = QStringList { "a", "b" };
    auto* plain = new JsonTableHeader;
    plain->m_headerText = "Free";
    auto* cell = new JsonTableCell;
    cell->m_headerId = 5;
    cell->m_pos = 1;
    cell->m_text = "x";
    cell->m_by = "Cy";
    cell->m_link = "https://x";
    // Three different colour values, among them both ends of the 0 to 255 range, reveal swapped or
    // narrowed components.
    cell->m_red = 255;
    cell->m_green = 128;
    cell->m_blue = 0;
    cell->m_fontSize = 12;
    table.m_headers = { column, plain };
    table.m_tableCells = { cell };

    auto back = roundTrip<JsonTable>(table);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<PalvekTable*>(back.get()), nullptr);
    EXPECT_EQ(back->m_itemID, table.m_itemID);
    EXPECT_EQ(back->m_dataID, table.m_dataID);
    EXPECT_EQ(back->m_name, "Plan");
    EXPECT_EQ(back->m_direction, 2);
    EXPECT_EQ(back->m_maxSize, 100);
    EXPECT_EQ(back->m_nextId, 7);
    ASSERT_EQ(back->m_headers.size(), 2);
    EXPECT_EQ(back->m_headers[0]->m_headerType, 4);
    EXPECT_EQ(back->m_headers[0]->m_headerId, 5);
    EXPECT_EQ(back->m_headers[0]->m_headerText, "Who");
    EXPECT_EQ(back->m_headers[0]->m_choices, column->m_choices);
    // A column without choices still reads back without a log line, unlike a list entry without
    // responses, because its empty choices are written as null and not left out.
    EXPECT_TRUE(back->m_headers[1]->m_choices.isEmpty());
    ASSERT_EQ(back->m_tableCells.size(), 1);
    const JsonTableCell* c = back->m_tableCells[0];
    EXPECT_EQ(c->m_headerId, 5);
    EXPECT_EQ(c->m_pos, 1);
    EXPECT_EQ(c->m_text, "x");
    EXPECT_EQ(c->m_by, "Cy");
    EXPECT_EQ(c->m_link, "https://x");
    EXPECT_EQ(c->m_red, 255);
    EXPECT_EQ(c->m_green, 128);
    EXPECT_EQ(c->m_blue, 0);
    EXPECT_EQ(c->m_fontSize, 12);
    EXPECT_TRUE(m_logs.isEmpty()) << m_logs.join('\n').toStdString();
}

TEST_F(JsonItemsTest, DirectoryAndCollaborativeItemsRoundTrip)
{
    JsonDirectory directory;
    directory.m_name = "Folder";
    // The names are deliberately out of alphabetical order, so the comparison fails if the list is
    // sorted on the way.
    directory.m_fileList = QStringList { "b.txt", "a.txt" };
    auto back = roundTrip<JsonDirectory>(directory);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_name, "Folder");
    EXPECT_EQ(back->m_fileList, directory.m_fileList);
    EXPECT_TRUE(m_logs.isEmpty());

    // For these two the test asks only that the type is recognised and an item of it comes back;
    // no fields are compared.
    EXPECT_NE(roundTrip<SurveyItem>(SurveyItem()), nullptr);
    EXPECT_NE(roundTrip<TimerItem>(TimerItem()), nullptr);
    EXPECT_TRUE(m_logs.isEmpty());
}

TEST_F(JsonItemsTest, FreshListWritesTheFlagsAndLeavesOutEmptyParts)
{
    JsonList list;
    // Fixed IDs make the whole text predictable. guidOf counts up from the given byte, so 0x00
    // gives the bytes 00 to 0f and 0x10 gives 10 to 1f, as seen in the expected text.
    list.m_itemID = guidOf(0x00);
    list.m_dataID = guidOf(0x10);
    const QByteArray text = exported(list, "L");
    // Comparing the complete text pins the order of the members, the defaults of the flags and the
    // compact form without spaces. The display name "L" is the root member.
    EXPECT_EQ(text,
        QByteArray(R"({"L":{"Palvek.ContentType":"List.ContentType.Palvek","Palvek.Content":{"version":0,)"
                   R"("itemID":"{00010203-0405-0607-0809-0a0b0c0d0e0f}",)"
                   R"("dataID":"{10111213-1415-1617-1819-1a1b1c1d1e1f}","name":"","instruction":"",)"
                   R"("itemLabel":"","allowAnonymous":false,"meTooPres":true,"meTooPart":true,)"
                   R"("meTooCntPres":true,"meTooCntPart":false,"submittedByPres":true,)"
                   R"("submittedByPart":false,"allowRespPres":true,"allowRespPart":false,)"
                   R"("categoryPres":false,"categoryPart":false,"timePres":true,"timePart":false,)"
                   R"("viewListPres":true,"viewListPart":false}}})"));
    auto back = imported<JsonList>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->m_categories.isEmpty());
    EXPECT_TRUE(back->m_listItems.isEmpty());
    // The parts left out of the file read back as empty, with one line each in the order in which
    // they are looked for. The %1 is filled in with the member name.
    const QString missing = "Did not find \"%1\" field of List.ContentType.Palvek object.";
    EXPECT_EQ(
        m_logs, (QStringList { missing.arg("categoryLabel"), missing.arg("categories"), missing.arg("listItems") }));
}

TEST_F(JsonItemsTest, ListCategoriesAndEntriesComeLastInOrder)
{
    JsonList list;
    list.m_categoryLabel = "Area";
    list.m_categories = QStringList { "red" };
    // Comparing just the end leaves the item's IDs out of it. No "listItems" member follows the
    // categories, because the list has no entries yet.
    EXPECT_TRUE(exported(list).endsWith(R"("viewListPart":false,"categoryLabel":"Area","categories":["red"]}}})"));
    auto* entry = new JsonListItem;
    entry->m_itemText = "t";
    list.m_listItems = { entry };
    // The same list is exported again with one entry. "listItems" now follows the categories, and
    // the entry itself ends at its timestamp because it has no responses.
    EXPECT_TRUE(exported(list).endsWith(
        R"("categories":["red"],"listItems":[{"Palvek.ContentType":"ListItem.ContentType.Palvek",)"
        R"("Palvek.Content":{"version":0,"itemText":"t","itemSubmittedBy":"","itemCategory":"","itemMeToo":false,)"
        R"("itemMeTooCnt":0,"itemTimestamp":0}}]}}})"));
}

TEST_F(JsonItemsTest, EmptyChoicesAndEmptyTableArraysHaveTheirForms)
{
    // Empty choices are written as null, while the empty arrays of a table are written as []. Both
    // members are present in the file, so reading the null back gives an empty list without a log
    // line.
    JsonTableHeader column;
    EXPECT_EQ(exported(column, "H"),
        QByteArray(R"({"H":{"Palvek.ContentType":"TableHeader.ContentType.Palvek","Palvek.Content":)"
                   R"({"version":0,"headerType":0,"headerId":0,"headerText":"","choices":null}}})"));
    auto back = imported<JsonTableHeader>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->m_choices.isEmpty());
    EXPECT_TRUE(m_logs.isEmpty());

    JsonTable table;
    EXPECT_TRUE(exported(table).endsWith(R"("nextId":0,"headers":[],"tableCells":[]}}})"));
}

TEST_F(JsonItemsTest, ListEntryKeepsANullResponse)
{
    auto item = importedText(R"({"e":{"Palvek.ContentType":"ListItem.ContentType.Palvek","Palvek.Content":)"
                             R"({"version":0,"itemText":"t","itemSubmittedBy":"","itemCategory":"","itemMeToo":true,)"
                             R"("itemMeTooCnt":1,"itemTimestamp":5,"responses":[null]}}})");
    auto* entry = dynamic_cast<JsonListItem*>(item.get());
    ASSERT_NE(entry, nullptr);
    // The null in the array becomes a null pointer in the list and is not skipped, so the size is
    // 1. Code that walks m_responses has to allow for null elements.
    ASSERT_EQ(entry->m_responses.size(), 1);
    EXPECT_EQ(entry->m_responses[0], nullptr);
    EXPECT_EQ(entry->m_itemTimestamp, 5u);
    // A literal null is accepted silently; an item of the wrong type also ends up as null, but
    // with a log line.
    EXPECT_TRUE(m_logs.isEmpty());
}

TEST_F(JsonItemsTest, OtherVersionsAreLoggedAndReadWithTheCurrentLayout)
{
    auto item = importedText(R"({"t":{"Palvek.ContentType":"Table.ContentType.Palvek","Palvek.Content":{"version":2,)"
                             R"("itemID":"{00010203-0405-0607-0809-0a0b0c0d0e0f}","dataID":"","name":"N",)"
                             R"("direction":1,"maxSize":2,"nextId":3,"headers":[],"tableCells":[]}}})");
    auto* table = dynamic_cast<PalvekTable*>(item.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_itemID, guidOf(0));
    // The empty "dataID" string reads as the null GUID, and the exact log check below shows that
    // it causes no complaint.
    EXPECT_FALSE(table->m_dataID.isNotNull());
    EXPECT_EQ(table->m_name, "N");
    EXPECT_EQ(table->m_maxSize, 2);
    // Version 2 produces this single line, and the fields are still filled in.
    EXPECT_EQ(m_logs, QStringList { "Table.ContentType.Palvek version 2 is not supported." });

    // Assigning the new item destroys the old one, so the table pointer from above must not be
    // used past this point.
    item = importedText(R"({"r":{"Palvek.ContentType":"ListResp.ContentType.Palvek","Palvek.Content":)"
                        R"({"respText":"a","respSubmittedBy":"b","respTimestamp":1}}})");
    ASSERT_NE(dynamic_cast<JsonListResp*>(item.get()), nullptr);
    // A missing version is logged in three steps: the field is not found, the null in its place
    // becomes the smallest 32-bit integer, and that number is then not a supported version. The
    // item is created all the same.
    EXPECT_EQ(m_logs,
        (QStringList { "Did not find \"version\" field of ListResp.ContentType.Palvek object.",
            "Expected \"version\" to be a JSON number value but it is a JSON null value "
            "instead.  Defaulting to -2147483648.",
            "ListResp.ContentType.Palvek version -2147483648 is not supported." }));
}

TEST_F(JsonItemsTest, ItemsOfAnotherTypeAreRefusedFromTypedLists)
{
    // These four fragments are complete, valid items of different types. Each list below gets one
    // of its own type among the others, so a refusal can come only from the type and not from a
    // broken item.
    const QByteArray resp = R"({"Palvek.ContentType":"ListResp.ContentType.Palvek","Palvek.Content":{"version":0,)"
                            R"("respText":"r","respSubmittedBy":"","respTimestamp":0}})";
    // "responses" is given as null and not left out, since an absent member would add a line to
    // the logs compared below.
    const QByteArray entry = R"({"Palvek.ContentType":"ListItem.ContentType.Palvek","Palvek.Content":{"version":0,)"
                             R"("itemText":"ok","itemSubmittedBy":"","itemCategory":"","itemMeToo":false,)"
                             R"("itemMeTooCnt":0,"itemTimestamp":0,"responses":null}})";
    const QByteArray cell = R"({"Palvek.ContentType":"TableCell.ContentType.Palvek","Palvek.Content":{"version":0,)"
                            R"("headerId":0,"pos":0,"text":"c","by":"","link":"","red":0,"green":0,"blue":0,)"
                            R"("fontSize":0}})";
    const QByteArray header = R"({"Palvek.ContentType":"TableHeader.ContentType.Palvek","Palvek.Content":)"
                              R"({"version":0,"headerType":0,"headerId":0,"headerText":"h","choices":null}})";
    // The placeholders are the type of the refused item, the member that holds it and the type of
    // the object around it.
    const QString refused = "Refused an item of type \"%1\" in \"%2\" of a %3 object: it is not of the expected type.";

    auto item = importedText(R"({"l":{"Palvek.ContentType":"List.ContentType.Palvek","Palvek.Content":{"version":0,)"
                             R"("itemID":"","dataID":"","name":"","instruction":"","itemLabel":"",)"
                             R"("allowAnonymous":false,"meTooPres":true,"meTooPart":true,"meTooCntPres":true,)"
                             R"("meTooCntPart":false,"submittedByPres":true,"submittedByPart":false,)"
                             R"("allowRespPres":true,"allowRespPart":false,"categoryPres":false,)"
                             R"("categoryPart":false,"timePres":true,"timePart":false,"viewListPres":true,)"
                             R"("viewListPart":false,"categoryLabel":"","categories":null,"listItems":[)"
        + resp + "," + entry + "," + cell + "]}}}");
    auto* list = dynamic_cast<JsonList*>(item.get());
    ASSERT_NE(list, nullptr);
    // A refused item leaves a null in its place, so the accepted entry stays at index 1 between
    // two nulls and the size remains 3.
    ASSERT_EQ(list->m_listItems.size(), 3);
    EXPECT_EQ(list->m_listItems[0], nullptr);
    ASSERT_NE(list->m_listItems[1], nullptr);
    EXPECT_EQ(list->m_listItems[1]->m_itemText, "ok");
    EXPECT_EQ(list->m_listItems[2], nullptr);
    // Two refusals give two lines, in the order of the elements; the accepted entry adds none.
    EXPECT_EQ(m_logs,
        (QStringList { refused.arg("ListResp.ContentType.Palvek", "listItems", "List.ContentType.Palvek"),
            refused.arg("TableCell.ContentType.Palvek", "listItems", "List.ContentType.Palvek") }));

    // Each array holds one right and one wrong item in opposite order: a cell then a column in
    // "headers", a column then a cell in "tableCells". This shows that the type is checked for
    // each member separately.
    item = importedText(R"({"t":{"Palvek.ContentType":"Table.ContentType.Palvek","Palvek.Content":{"version":0,)"
                        R"("itemID":"","dataID":"","name":"","direction":0,"maxSize":0,"nextId":0,"headers":[)"
        + cell + "," + header + R"(],"tableCells":[)" + header + "," + cell + "]}}}");
    auto* table = dynamic_cast<JsonTable*>(item.get());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_headers.size(), 2);
    EXPECT_EQ(table->m_headers[0], nullptr);
    ASSERT_NE(table->m_headers[1], nullptr);
    EXPECT_EQ(table->m_headers[1]->m_headerText, "h");
    ASSERT_EQ(table->m_tableCells.size(), 2);
    EXPECT_EQ(table->m_tableCells[0], nullptr);
    ASSERT_NE(table->m_tableCells[1], nullptr);
    EXPECT_EQ(table->m_tableCells[1]->m_text, "c");
    EXPECT_EQ(m_logs,
        (QStringList { refused.arg("TableCell.ContentType.Palvek", "headers", "Table.ContentType.Palvek"),
            refused.arg("TableHeader.ContentType.Palvek", "tableCells", "Table.ContentType.Palvek") }));

    // An entry is refused inside another entry's responses, so the same type name appears in the
    // log line both as the refused item and as the object around it.
    item = importedText(R"({"e":{"Palvek.ContentType":"ListItem.ContentType.Palvek","Palvek.Content":{"version":0,)"
                        R"("itemText":"","itemSubmittedBy":"","itemCategory":"","itemMeToo":false,)"
                        R"("itemMeTooCnt":0,"itemTimestamp":0,"responses":[)"
        + entry + "," + resp + "]}}}");
    auto* withResponses = dynamic_cast<JsonListItem*>(item.get());
    ASSERT_NE(withResponses, nullptr);
    ASSERT_EQ(withResponses->m_responses.size(), 2);
    EXPECT_EQ(withResponses->m_responses[0], nullptr);
    ASSERT_NE(withResponses->m_responses[1], nullptr);
    EXPECT_EQ(withResponses->m_responses[1]->m_respText, "r");
    EXPECT_EQ(
        m_logs, QStringList { refused.arg("ListItem.ContentType.Palvek", "responses", "ListItem.ContentType.Palvek") });
}

TEST_F(JsonItemsTest, ImportedItemOfAnotherTypeIsRefusedAtTheTop)
{
    JsonTable table;
    exported(table);
    // The file holds a valid table, but a list is asked for, so the result is null and not a table
    // seen through the wrong type.
    EXPECT_EQ(imported<JsonList>(), nullptr);
    EXPECT_EQ(m_logs,
        QStringList { "Refused an item of type \"Table.ContentType.Palvek\" in the test: it is not of the "
                      "expected type." });
}

TEST_F(JsonItemsTest, ConversionsToContentTreeRecords)
{
    // Contents of the data block before each conversion; the cases other than links have to leave
    // them untouched.
    const uint8_t oldBytes[] = { 1, 2, 3 };
    struct Case {
        const char* what;
        std::function<void(DBItem&, DBData&)> convert;
        uint16_t type;
        QString url; // empty: the data block keeps its bytes
    };
    // A generic lambda, because the item types are only required to have these three members by
    // the same names.
    auto fill = [](auto& item) {
        item.m_itemID = guidOf(0x20);
        item.m_dataID = guidOf(0x40);
        item.m_name = "Named";
    };
    // urlType is captured by value because it is a parameter of this lambda and is gone by the
    // time the returned conversion runs. The shared fill outlives the cases and can be captured by
    // reference.
    auto link = [&](qint32 urlType) {
        return [&, urlType](DBItem& item, DBData& data) {
            JsonURL url;
            fill(url);
            url.m_urlString = "https://example.org/\xc3\xa9";
            url.m_urlType = urlType;
            url.toDBItem(item, data);
        };
    };
    // For the link kinds 0, 2 and 3 the expected type is 18 plus the kind. Kinds 7 and -1 have to
    // give ItemTypeNoContentKind and not 25 or 17, which plain addition would yield.
    const Case cases[] = {
        { "link kind 0", link(0), 18, "https://example.org/\xc3\xa9" },
        { "link kind 2", link(2), 20, "https://example.org/\xc3\xa9" },
        { "link kind 3", link(3), 21, "https://example.org/\xc3\xa9" },
        { "link kind 7", link(7), ItemTypeNoContentKind, "https://example.org/\xc3\xa9" },
        { "link kind -1", link(-1), ItemTypeNoContentKind, "https://example.org/\xc3\xa9" },
        { "card",
            [&](DBItem& item, DBData& data) {
                JsonProfile card;
                fill(card);
                // The title has no effect on the records: the data block is expected to keep its
                // old bytes.
                card.m_title = "t";
                card.toDBItem(item, data);
            },
            26, "" },
        { "list",
            [&](DBItem& item, DBData& data) {
                JsonList list;
                fill(list);
                list.toDBItem(item, data);
            },
            27, "" },
        { "table",
            [&](DBItem& item, DBData& data) {
                JsonTable table;
                fill(table);
                table.toDBItem(item, data);
            },
            28, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBItem item;
        // The room 77, the size 3 and the data type 9 are markers set before the conversion. The
        // room and the data type have to come through unchanged, and the size changes only with
        // the data block.
        item.roomID = 77;
        item.dataSize = 3;
        // Starts with a null GUID, so the data ID checked below can only have come from the
        // conversion.
        DBData data(Guid(), 9, oldBytes, 3);
        c.convert(item, data);
        EXPECT_EQ(item.itemID, guidOf(0x20));
        EXPECT_EQ(item.dataID, guidOf(0x40));
        EXPECT_EQ(data.dataID, guidOf(0x40));
        EXPECT_EQ(item.name, "Named");
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.roomID, 77u);
        EXPECT_EQ(data.type, 9);
        if (c.url.isEmpty()) {
            // Asserted first, because the next line reads three bytes from the block.
            ASSERT_EQ(data.size, 3);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data.blob), 3), QByteArray("\x01\x02\x03"));
            EXPECT_EQ(item.dataSize, 3);
            continue;
        }
        ASSERT_NE(data.blob, nullptr);
        // For a link the block is replaced, and the size in the item record has to follow the size
        // of the new block.
        EXPECT_EQ(item.dataSize, data.size);
        // Reads the block as a message: opcode 610, then the address as its one string, with
        // nothing left over. The é in the address shows that text outside ASCII survives.
        ObjMsg msg(static_cast<const uint8_t*>(data.blob), data.size);
        EXPECT_TRUE(msg.isValid());
        EXPECT_EQ(msg.opcode(), 610);
        EXPECT_EQ(msg.readString(), c.url);
        EXPECT_FALSE(msg.hasMore());
    }
}
