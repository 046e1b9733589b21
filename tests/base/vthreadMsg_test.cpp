/*
 * Checks the ownership rules of VThreadMsg: a message holds one reference on its target and on
 * each counted object among its arguments, and gives them back when it is deleted. The tests read
 * refCount() around each step and use WatchedReceiver to see the moment the last reference goes.
 */
#include "base/vthreadMsg.h"

#include <gtest/gtest.h>

namespace {

// Notes its own destruction, so the end of its last reference is visible.
class WatchedReceiver : public VMsgReceiver {
public:
    // The flag must outlive the receiver, whose destructor writes to it.
    explicit WatchedReceiver(bool* destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~WatchedReceiver() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST(VThreadMsg, TargetIsHeldUntilTheMessageDies)
{
    bool destroyed = false;
    auto* target = new WatchedReceiver(&destroyed);
    auto* msg = new VThreadMsg(42, target);
    // One reference belongs to the creator and one to the message.
    EXPECT_EQ(target->refCount(), 2);
    target->release(); // the creator lets go; the message still holds it
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(msg->target(), target);
    delete msg;
    EXPECT_TRUE(destroyed);
}

TEST(VThreadMsg, ArgumentsKeepTheirOrderAndSlotsStartClear)
{
    VMsgReceiver receiver;
    VThreadMsg* msg = receiver.newMsg(7);
    EXPECT_EQ(msg->code(), 7);
    EXPECT_EQ(msg->target(), nullptr);
    EXPECT_EQ(msg->object(), nullptr);
    EXPECT_EQ(msg->extra(), nullptr);
    msg->append(VVariant(1));
    msg->append(VVariant(QString("two")));
    msg->append(VVariant(3));
    // at() only looks: the argument is still there for takeFirst() below.
    EXPECT_EQ(msg->at(1).toString(), "two");
    EXPECT_EQ(msg->takeFirst().toInt64(), 1);
    EXPECT_EQ(msg->takeFirst().toString(), "two");
    EXPECT_EQ(msg->takeFirst().toInt64(), 3);
    EXPECT_EQ(msg->takeFirst().kind(), VVariant::KindNone); // nothing left to take
    receiver.deleteMsg(msg);
    // Deleting a null message is allowed and does nothing.
    receiver.deleteMsg(nullptr);
}

TEST(VThreadMsg, ArgumentsAreReleasedWithTheMessage)
{
    auto* object = new VMsgReceiver;
    VMsgReceiver receiver;
    VThreadMsg* msg = receiver.newMsg(1, nullptr);
    msg->append(VVariant(static_cast<RefCounter*>(object)));
    // The argument adds its own reference to the creator's; deleting the message takes the count
    // from 2 back to 1.
    EXPECT_EQ(object->refCount(), 2);
    receiver.deleteMsg(msg);
    EXPECT_EQ(object->refCount(), 1);
    object->release();
}

TEST(VThreadMsg, NewMsgTakesAReferenceOnTheTarget)
{
    VMsgReceiver factory;
    bool destroyed = false;
    auto* target = new WatchedReceiver(&destroyed);
    VThreadMsg* msg = factory.newMsg(3, target);
    EXPECT_EQ(target->refCount(), 2);
    factory.deleteMsg(msg);
    EXPECT_EQ(target->refCount(), 1);
    target->release();
    EXPECT_TRUE(destroyed);
}

TEST(VThreadMsg, PlainReceiverTakesAPostedMessageOver)
{
    // A receiver with no queue cannot deliver: the message (and its hold on the target) must end.
    bool destroyed = false;
    auto* target = new WatchedReceiver(&destroyed);
    VMsgReceiver plain;
    // postMsg() takes ownership, so the test must not delete the message itself.
    plain.postMsg(plain.newMsg(5, target));
    EXPECT_EQ(target->refCount(), 1);
    target->release();
    EXPECT_TRUE(destroyed);
}

} // namespace
