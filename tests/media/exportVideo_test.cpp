// The export worker of recorded video items: never ready, private copies of what it is given, and
// nothing left behind when it goes (the leak checker looks at the decoders and copies).
#include "media/exportVideo.h"
#include "media/vclientCodec.h"
#include "support/testReceiver.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ExportVideo, IsNeverReadyAndKeepsPrivateCopies)
{
    auto* receiver = new TestReceiver;
    DBItem item;
    item.itemID = Guid::generate();
    item.roomID = 77;
    item.parentID = Guid::generate();
    item.dataID = Guid::generate();
    item.name = QStringLiteral("Weekly meeting");
    item.type = 12;
    std::vector<uint8_t> bytes(4096);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 3);
    DBData data(item.dataID, 9, bytes.data(), int32_t(bytes.size()));

    auto* worker = new ExportVideo(receiver, item, data, QStringLiteral("/tmp/out.webm"));
    EXPECT_FALSE(worker->isReady());
    EXPECT_EQ(worker->state(), VThread::StateCreated); // not started
    EXPECT_EQ(worker->receiver(), receiver);
    EXPECT_EQ(worker->destination(), QStringLiteral("/tmp/out.webm"));
    EXPECT_EQ(worker->item().itemID, item.itemID);
    EXPECT_EQ(worker->item().roomID, 77u);
    EXPECT_EQ(worker->item().dataID, item.dataID);
    EXPECT_EQ(worker->item().name, item.name);
    EXPECT_EQ(worker->data().dataID, item.dataID);
    EXPECT_EQ(worker->data().type, 9);
    ASSERT_EQ(worker->data().size, 4096);
    EXPECT_NE(worker->data().blob, data.blob); // a copy of its own
    data.blob[10] = 0xee;
    EXPECT_EQ(worker->data().blob[10], uint8_t(30));
    ASSERT_NE(worker->videoDecoder(), nullptr);
    EXPECT_EQ(worker->videoDecoder()->codecType(), 1);
    EXPECT_NE(worker->audioDecoder(), nullptr);
    delete worker;
    EXPECT_EQ(receiver->messageCount(), 0u); // it reports nothing
    receiver->release();
}

TEST(ExportVideo, WorksWithoutARoomSessionOrData)
{
    auto* worker = new ExportVideo(nullptr, DBItem(), DBData(), QString());
    EXPECT_FALSE(worker->isReady());
    EXPECT_EQ(worker->data().blob, nullptr);
    delete worker;
}

} // namespace
