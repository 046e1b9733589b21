// The bridge that carries thread messages to a window's thread, shared by the manager's window and the
// rooms': posted from any thread, delivered to the message's target or the session, deleted once.
#include "engine/qMsgEvent.h"

#include "base/vthreadMsg.h"
#include "support/countedMsg.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int32_t kTestCode = 9001;

// Records who handled which message into a shared list; the session also counts its deletes.
class Receiver : public VMsgReceiver {
public:
    Receiver(const QString& name, QStringList* handled)
        : m_name(name)
        , m_handled(handled)
    {
    }
    void onThreadMsg(VThreadMsg* msg) override { *m_handled << QStringLiteral("%1 %2").arg(m_name).arg(msg->code()); }
    void deleteMsg(VThreadMsg* msg) override
    {
        ++deleted;
        VMsgReceiver::deleteMsg(msg);
    }
    int deleted = 0;

private:
    QString m_name;
    QStringList* m_handled;
};

// A window end of the bridge: every event goes through the shared delivery.
class Window : public QObject {
public:
    explicit Window(VMsgReceiver* session)
        : m_session(session)
    {
    }
    void customEvent(QEvent* event) override
    {
        if (!deliverMsgEvent(event, m_session))
            ++otherEvents;
    }
    int otherEvents = 0;

private:
    VMsgReceiver* m_session;
};

TEST(MsgBridge, MessagesFromAnotherThreadGoToTheirTargetElseToTheSessionInOrder)
{
    QStringList handled;
    Receiver session(QStringLiteral("session"), &handled);
    auto* target = new Receiver(QStringLiteral("target"), &handled);
    Window window(&session);
    std::atomic<int> deaths { 0 };
    constexpr int kMessages = 40;
    std::thread poster([&] {
        for (int i = 0; i < kMessages; ++i)
            postMsgEvent(&window, new QMsgEvent(new CountedMsg(kTestCode + i, i % 2 ? target : nullptr, &deaths)));
    });
    poster.join();
    EXPECT_TRUE(handled.isEmpty()) << "nothing before the window's thread runs its queue";
    QCoreApplication::sendPostedEvents(&window);
    QStringList expected;
    for (int i = 0; i < kMessages; ++i)
        expected << QStringLiteral("%1 %2").arg(i % 2 ? "target" : "session").arg(kTestCode + i);
    EXPECT_EQ(handled, expected);
    // The session deletes every message, the target's too.
    EXPECT_EQ(session.deleted, kMessages);
    EXPECT_EQ(target->deleted, 0);
    EXPECT_EQ(deaths.load(), kMessages);
    EXPECT_EQ(window.otherEvents, 0);
    target->release();
}

TEST(MsgBridge, WithoutASessionTheMessageStaysWithItsEventAndGoesWithIt)
{
    QStringList handled;
    std::atomic<int> deaths { 0 };
    auto* event = new QMsgEvent(new CountedMsg(kTestCode, nullptr, &deaths));
    EXPECT_TRUE(deliverMsgEvent(event, nullptr));
    EXPECT_NE(event->message(), nullptr);
    EXPECT_EQ(deaths.load(), 0);
    delete event;
    EXPECT_EQ(deaths.load(), 1);
    EXPECT_TRUE(handled.isEmpty());
}

TEST(MsgBridge, AnEventOfAnotherTypeIsLeftAloneAndAnEmptyOneDoesNothing)
{
    QStringList handled;
    Receiver session(QStringLiteral("session"), &handled);
    Window window(&session);
    QEvent other(QEvent::Type(QEvent::User + 7));
    QCoreApplication::sendEvent(&window, &other);
    EXPECT_EQ(window.otherEvents, 1);
    QMsgEvent empty(nullptr);
    QCoreApplication::sendEvent(&window, &empty);
    EXPECT_EQ(window.otherEvents, 1);
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_EQ(session.deleted, 0);
}

} // namespace
