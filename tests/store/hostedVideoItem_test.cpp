/*
 * Builds recording blocks and checks what parseDetails makes of them, then follows the item
 * through its JSON form. The item supplies the item id and name, the block supplies the data id
 * and the details, and a new block replaces the details of the one before. JSON carries far less:
 * a version, the two ids and the name. Reading it back needs a registry that knows the recording's
 * loader, which the test passes to the reader.
 */
#include "store/hostedVideoItem.h"

#include "base/objMsg.h"
#include "jsonTestSupport.h"
#include "store/dbItem.h"
#include "store/jsontransporter.h"
#include "store/loaderRegistry.h"
#include "support/testGuid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::guidOf;

HostedVideoOption option(uint8_t kind, uint32_t id, const QString& label, const QString& link = QString())
{
    HostedVideoOption o;
    o.kind = kind;
    o.optionId = id;
    o.label = label;
    o.linkIncluded = link.isEmpty() ? 0 : 1;
    o.link = link;
    return o;
}

// Has data id guidOf(2) while blockOf uses guidOf(3), so a test can tell which of the two ended up
// in the video.
DBItem recordingItem()
{
    return DBItem(guidOf(1), 6001, Guid(), guidOf(2), 0, QStringLiteral("Kickoff"), 31, 100, 0);
}

DBData blockOf(const QByteArray& bytes)
{
    return DBData(guidOf(3), 31, bytes.constData(), int32_t(bytes.size()));
}

// The block as the service writes it, field by field, independently of the record's own writer.
QByteArray serviceBlock(const QList<HostedVideoOption>& options, int declaredCount = -1)
{
    ObjMsg msg(31000);
    msg.writeGuid(guidOf(9));
    // No detail is checked against this text, but it has its place on the wire: without it the
    // description and the rest would be read from the wrong position.
    msg.writeString(QStringLiteral("ignored"));
    msg.writeString(QStringLiteral("Quarterly kickoff"));
    msg.writeInt64(1700000000);
    msg.writeUShort(3725);
    msg.writeString(QStringLiteral("MP4"));
    msg.writeUShort(1280);
    msg.writeUShort(720);
    msg.writeU64(123456789);
    msg.writeU8(7);
    msg.writeU8(8);
    msg.writeString(QStringLiteral("Ann Owner"));
    msg.writeU8(9);
    // The count is one byte and may differ from the options written after it; -1 stands for the
    // true number. Passing 3 with one option gives a block that ends too early.
    msg.writeU8(uint8_t(declaredCount < 0 ? options.size() : declaredCount));
    for (const HostedVideoOption& o : options) {
        msg.writeU8(o.kind);
        msg.writeU32(o.optionId);
        msg.writeString(o.label);
        msg.writeU8(o.linkIncluded);
        msg.writeString(o.link);
    }
    msg.finalize();
    // Copies the bytes out, because msg ends with this function.
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

// A reader lookup that knows only the recording's loader, which the process registry leaves out.
class HostedOnly : public TransportableLoaderRegistry {
public:
    TransportLoader* findByCode(quint16 code) const override
    {
        // The temporary item is destroyed at the end of this statement, so the loader must not
        // live inside it: the caller uses the pointer afterwards.
        return code == 31 ? HostedVideoItem().loader() : nullptr;
    }
    TransportLoader* findByName(const char* typeName) const override
    {
        // A null name is fine for qstrcmp and compares unequal, so it ends in nullptr like an
        // unknown one.
        return qstrcmp(typeName, "HostedVideo.ContentType.Palvek") == 0 ? HostedVideoItem().loader() : nullptr;
    }
};

class HostedVideoItemTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running without a directory. Each test gets
    // its own fixture and so its own directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(HostedVideoItemTest, ReadsEveryDetailOfTheServicesBlock)
{
    HostedVideoItem video;
    video.parseDetails(recordingItem(),
        blockOf(serviceBlock({ option(2, 11, "Low quality", "https://v.example/low"), option(1, 12, "Recording") })));
    EXPECT_EQ(video.itemID, guidOf(1));
    EXPECT_EQ(video.dataID, guidOf(3));
    EXPECT_EQ(video.name, "Kickoff");
    const HostedVideoDetails& d = video.details;
    EXPECT_EQ(d.recordingId, guidOf(9));
    EXPECT_EQ(d.description, "Quarterly kickoff");
    EXPECT_EQ(d.recordedTime, 1700000000);
    EXPECT_EQ(d.lengthSeconds, 3725);
    EXPECT_EQ(d.mediaType, "MP4");
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 720);
    EXPECT_EQ(d.fileSize, 123456789u);
    EXPECT_EQ(d.detailByte1, 7);
    EXPECT_EQ(d.detailByte2, 8);
    EXPECT_EQ(d.ownerName, "Ann Owner");
    EXPECT_EQ(d.detailByte3, 9);
    ASSERT_EQ(d.options.size(), 2);
    EXPECT_EQ(d.options[0].kind, 2);
    EXPECT_EQ(d.options[0].optionId, 11u);
    EXPECT_EQ(d.options[0].label, "Low quality");
    EXPECT_EQ(d.options[0].linkIncluded, 1);
    EXPECT_EQ(d.options[0].link, "https://v.example/low");
    EXPECT_EQ(d.options[1].linkIncluded, 0);
    EXPECT_TRUE(d.hasLaunchOption);
    // The launch option is the one of kind 1, here the second in the list, with id 12. The pointer
    // is checked first because the next line follows it.
    ASSERT_NE(d.launchOption(), nullptr);
    EXPECT_EQ(d.launchOption()->optionId, 12u);
}

TEST_F(HostedVideoItemTest, LaunchOptionFollowsTheKindsOfTheBlock)
{
    // What counts is whether kind 1 occurs, not where or how often: { 2, 1, 1 } gives true, { 3, 2
    // } and an empty list give false.
    const struct {
        QList<uint8_t> kinds;
        bool launch;
    } cases[] = { { { 2 }, false }, { { 2, 1, 1 }, true }, { {}, false }, { { 3, 2 }, false }, { { 1 }, true } };
    for (const auto& c : cases) {
        QList<HostedVideoOption> options;
        for (uint8_t kind : c.kinds)
            options.append(option(kind, kind * 10u, "x"));
        HostedVideoItem video;
        video.parseDetails(recordingItem(), blockOf(serviceBlock(options)));
        EXPECT_EQ(video.details.hasLaunchOption, c.launch) << c.kinds.size();
        EXPECT_EQ(video.details.options.size(), c.kinds.size());
    }
}

TEST_F(HostedVideoItemTest, ShortBlockStillGivesTheDeclaredNumberOfOptions)
{
    HostedVideoItem video;
    // Three options are declared and one is written. The list is still filled up to three, so
    // optionCount and options.size() agree; the two added ones have kind 0 and cannot count as a
    // launch option.
    video.parseDetails(recordingItem(), blockOf(serviceBlock({ option(2, 5, "Only one") }, 3)));
    ASSERT_EQ(video.details.optionCount, 3);
    ASSERT_EQ(video.details.options.size(), 3);
    EXPECT_EQ(video.details.options[0].label, "Only one");
    for (int i : { 1, 2 }) {
        EXPECT_EQ(video.details.options[i].kind, 0) << i;
        EXPECT_EQ(video.details.options[i].optionId, 0u) << i;
        EXPECT_TRUE(video.details.options[i].label.isEmpty()) << i;
        EXPECT_TRUE(video.details.options[i].link.isEmpty()) << i;
    }
    EXPECT_FALSE(video.details.hasLaunchOption);
}

TEST_F(HostedVideoItemTest, EmptyBlockKeepsIdsAndNameAndZeroesTheDetails)
{
    HostedVideoItem video;
    // Fills the details first; otherwise the zeros expected below could also come from a record
    // that was never touched.
    video.parseDetails(recordingItem(), blockOf(serviceBlock({ option(1, 1, "Recording") })));
    ASSERT_TRUE(video.details.hasLaunchOption);
    // Without any bytes the block still sets the data id, now guidOf(4).
    video.parseDetails(recordingItem(), DBData(guidOf(4), 31, nullptr, 0));
    EXPECT_EQ(video.itemID, guidOf(1));
    EXPECT_EQ(video.dataID, guidOf(4));
    EXPECT_EQ(video.name, "Kickoff");
    EXPECT_FALSE(video.details.recordingId.isNotNull());
    EXPECT_TRUE(video.details.description.isEmpty());
    EXPECT_TRUE(video.details.ownerName.isEmpty());
    EXPECT_EQ(video.details.lengthSeconds, 0);
    EXPECT_EQ(video.details.fileSize, 0u);
    EXPECT_EQ(video.details.optionCount, 0);
    EXPECT_TRUE(video.details.options.isEmpty());
    EXPECT_FALSE(video.details.hasLaunchOption);
}

TEST_F(HostedVideoItemTest, SecondBlockReplacesTheOptionsOfTheFirst)
{
    HostedVideoItem video;
    video.parseDetails(recordingItem(),
        blockOf(serviceBlock({ option(1, 1, "Recording"), option(2, 2, "Old variant", "https://old.example") })));
    // The first block had a launch option and this one has none, so the flag has to be worked out
    // anew along with the list.
    video.parseDetails(recordingItem(), blockOf(serviceBlock({ option(3, 7, "New variant", "https://new.example") })));
    ASSERT_EQ(video.details.options.size(), 1);
    EXPECT_EQ(video.details.options[0].label, "New variant");
    EXPECT_EQ(video.details.options[0].link, "https://new.example");
    EXPECT_FALSE(video.details.hasLaunchOption);
}

TEST_F(HostedVideoItemTest, LongestLengthSurvivesTheBlock)
{
    HostedVideoDetails d;
    // The largest value of the two-byte length; read as a signed 16-bit number it would come back
    // as -1.
    d.lengthSeconds = 65535;
    // The test leaves optionCount unset, yet one option comes back, so the count in the block has
    // to come from the list.
    d.options = { option(1, 4, "Recording", "https://r.example/?a=1&b=2") };
    const QByteArray block = d.toBlock();
    HostedVideoItem video;
    video.parseDetails(recordingItem(), blockOf(block));
    EXPECT_EQ(video.details.lengthSeconds, 65535);
    ASSERT_EQ(video.details.options.size(), 1);
    EXPECT_EQ(video.details.options[0].link, "https://r.example/?a=1&b=2");
}

TEST_F(HostedVideoItemTest, WritesExactlyVersionIdsAndName)
{
    HostedVideoItem video;
    video.parseDetails(recordingItem(), blockOf(serviceBlock({ option(1, 1, "Recording") })));
    const QString path = m_dir.filePath("video.json");
    {
        // The braces destroy the writer before the file is read below, so output it might hold
        // until then is not missed.
        JsonWriter writer(path);
        writer.writeObject("Video", &video);
    }
    const QJsonObject root = QJsonDocument::fromJson(readTextFile(path)).object();
    const QJsonObject envelope = root.value("Video").toObject();
    EXPECT_EQ(envelope.value("Palvek.ContentType").toString(), "HostedVideo.ContentType.Palvek");
    const QByteArray text = readTextFile(path);
    const QJsonObject content = envelope.value("Palvek.Content").toObject();
    // QJsonObject returns its keys sorted, so this proves the set of fields but not their order;
    // the positions in the raw text do that.
    EXPECT_EQ(content.keys(), QStringList({ "dataID", "itemID", "name", "version" }));
    // The fallback of -1 keeps a missing version from passing as 0.
    EXPECT_EQ(content.value("version").toInt(-1), 0);
    EXPECT_EQ(content.value("name").toString(), "Kickoff");
    // In the order written.
    const int v = text.indexOf("\"version\""), i = text.indexOf("\"itemID\""), d = text.indexOf("\"dataID\""),
              n = text.indexOf("\"name\"");
    EXPECT_TRUE(v < i && i < d && d < n) << text.constData();
    EXPECT_FALSE(text.contains("Quarterly")) << "the description stays out";
    EXPECT_EQ(video.loader()->typeCode(), 31);
    EXPECT_EQ(LoaderRegistry::instance().findByName("HostedVideo.ContentType.Palvek"), nullptr);
}

TEST_F(HostedVideoItemTest, LoadsAnyVersionLikeVersionZero)
{
    HostedOnly registry;
    std::unique_ptr<HostedVideoItem> loaded[2];
    const int versions[2] = { 0, 5 };
    for (int k = 0; k < 2; ++k) {
        const QByteArray text = QByteArray("{\"Video\": {\"Palvek.ContentType\": \"HostedVideo.ContentType.Palvek\", "
                                           "\"Palvek.Content\": {\"version\": ")
            + QByteArray::number(versions[k])
            + ", \"itemID\": \"{00000001-0000-0000-0000-000000000000}\", "
              "\"dataID\": \"{00000002-0000-0000-0000-000000000000}\", \"name\": \"Kickoff\"}}}";
        const QString path = writeTextFile(m_dir, QStringLiteral("v%1.json").arg(versions[k]), text);
        LogCapture log;
        JsonReader reader(path, &registry);
        // The unique_ptr takes over the object, so it outlives the reader, which ends with this
        // pass of the loop.
        loaded[k].reset(transportableAs<HostedVideoItem>(reader.readObject(reader.rootName()), "the test"));
        ASSERT_NE(loaded[k], nullptr) << versions[k];
        // Version 5 is above the 0 that the writer puts out, and still has to load without a
        // message about it.
        EXPECT_TRUE(log.messages().filter("version").isEmpty()) << versions[k];
    }
    for (const auto& item : loaded) {
        EXPECT_EQ(item->name, "Kickoff");
        EXPECT_EQ(item->itemID.toQString(), "{00000001-0000-0000-0000-000000000000}");
        EXPECT_EQ(item->dataID.toQString(), "{00000002-0000-0000-0000-000000000000}");
    }
    EXPECT_EQ(loaded[0]->itemID, loaded[1]->itemID);
    EXPECT_EQ(loaded[0]->dataID, loaded[1]->dataID);
}
