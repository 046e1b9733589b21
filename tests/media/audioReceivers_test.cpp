// The audio thread's receivers of encoded frames: each registration keeps its receiver alive, so an
// engine that lets its relay go before the thread has handled the removal is never posted to after.
#include "audioTestSupport.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

class CountedSink : public RecordSink {
public:
    explicit CountedSink(int* gone)
        : m_gone(gone)
    {
    }
    ~CountedSink() override { ++*m_gone; }

private:
    int* m_gone;
};

} // namespace

TEST(AudioReceivers, AReceiverItsOwnerReleasedLivesUntilItIsRemoved)
{
    DrivenAudio driven;
    int gone = 0;
    auto* sink = new CountedSink(&gone);
    driven.addReceiver(sink);
    sink->release(); // the owner lets go; the removal is still on its way
    EXPECT_EQ(gone, 0);
    for (int i = 0; i < 3; ++i) {
        driven.capture(sineBlock());
        driven.tick();
    }
    EXPECT_EQ(sink->records().size(), 3u); // still served, never freed memory
    driven.removeReceiver(sink);
    EXPECT_EQ(gone, 1);
}

TEST(AudioReceivers, AnEntryNeverHandledReleasesItsReceiver)
{
    int gone = 0;
    auto* sink = new CountedSink(&gone);
    {
        AudioReceiverEntry entry(sink, kSubscribeMicrophone);
        sink->release();
        EXPECT_EQ(gone, 0);
    }
    EXPECT_EQ(gone, 1);
}
