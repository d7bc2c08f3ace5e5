/*
 * Checks the event hub's contract: which listeners a send reaches, in what order, and what changes
 * when the list is edited during a send. The Hub fixture subscribes small recording listeners to
 * the process-wide events and compares the log they share. The later tests do the same with
 * components, whose subscriptions come and go with the engine's objects. Since the events outlive
 * each test, entries must be gone at its end, either through the recorded undo steps or through
 * the destruction of the component. Counts are compared with a value taken at the start rather
 * than with zero.
 */
#include "game/events/GameplayEvents.h"
#include "TestEngine.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

namespace
{
// The hub lives for the whole process, so every entry a test adds goes through here and is removed
// again when the test ends.
struct Subscriptions
{
    // One step per Add, run in the order added. A test may already have removed an entry itself;
    // the undo then finds no equal entry and does nothing.
    std::vector<std::function<void()>> m_undo;

    template <class... A> void Add(platform::Event<A...>& event, const platform::Delegate<A...>& listener)
    {
        event.Subscribe(listener);
        // The listener is copied but the event is held by reference, so the event must outlive
        // this object, as the hub's static events do.
        m_undo.push_back([&event, listener] { event.Unsubscribe(listener); });
    }
    ~Subscriptions()
    {
        for (auto& undo : m_undo)
            undo();
    }
};

// A listener that notes each call in a shared log and may then do something more.
struct Ear
{
    Ear(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}

    Log* m_log;
    std::string m_name;
    std::function<void()> m_then;

    // The name is logged before the follow-up runs, so the log shows the call order even when the
    // follow-up changes the subscriptions.
    void Heard()
    {
        m_log->push_back(m_name);
        if (m_then)
            m_then();
    }
    // A second handler with the same signature, so that tests can tell two entries of one receiver
    // apart; its mark is a trailing apostrophe.
    void HeardToo() { m_log->push_back(m_name + "'"); }
    void HeardInt(int value) { m_log->push_back(m_name + ":" + std::to_string(value)); }
    void HeardInts(int a, int b)
    {
        m_log->push_back(m_name + ":" + std::to_string(a) + "," + std::to_string(b));
    }
    void HeardText(const std::string& text) { m_log->push_back(m_name + ":" + text); }
};

// Fixture with three listeners on one log. Member order matters: the subscriptions are declared
// last and so destroyed first, while the listeners and the log they point to still exist.
struct Hub : ::testing::Test
{
    Log m_log;
    Ear m_a{&m_log, "A"};
    Ear m_b{&m_log, "B"};
    Ear m_c{&m_log, "C"};
    Subscriptions m_subs;

    // Builds a new delegate on each call. That is enough to unsubscribe, because equality goes by
    // receiver and handler, not by delegate object.
    GameplayEvents::BasicDelegate Heard(Ear& ear) { return {&ear, &Ear::Heard}; }
    // Clears the log first, so the returned copy holds just the calls made by this one send.
    Log Send(platform::Event<>& event)
    {
        m_log.clear();
        event.Send();
        return m_log;
    }
};
} // namespace

TEST_F(Hub, EverySendOperationReachesItsOwnEventWithItsArguments)
{
    struct Basic
    {
        const char* m_name;
        platform::Event<>* m_event;
        void (*m_send)();
    };
    // Pairs each event that has no arguments with its send function. The names don't always match:
    // RestartedGame is sent by SendRestartGameEvent, and EndOfGameSequence by
    // SendShowEndOfGameSequenceEvent.
    const Basic basics[] = {
        {"CrowdUpgraded", &GameplayEvents::CrowdUpgraded, &GameplayEvents::SendCrowdUpgradedEvent},
        {"TimeOut", &GameplayEvents::TimeOut, &GameplayEvents::SendTimeOutEvent},
        {"Leveloaded", &GameplayEvents::Leveloaded, &GameplayEvents::SendLeveloadedEvent},
        {"EndOfGameSequence", &GameplayEvents::EndOfGameSequence,
         &GameplayEvents::SendShowEndOfGameSequenceEvent},
        {"OpenFrontDoors", &GameplayEvents::OpenFrontDoors, &GameplayEvents::SendOpenFrontDoorsEvent},
        {"TallyFinished", &GameplayEvents::TallyFinished, &GameplayEvents::SendTallyFinishedEvent},
        {"FTUEGoodJobMessage", &GameplayEvents::FTUEGoodJobMessage,
         &GameplayEvents::SendFTUEGoodJobMessageEvent},
        {"LevelComplete", &GameplayEvents::LevelComplete, &GameplayEvents::SendLevelCompleteEvent},
        {"GameOver", &GameplayEvents::GameOver, &GameplayEvents::SendGameOverEvent},
        {"RestartedGame", &GameplayEvents::RestartedGame, &GameplayEvents::SendRestartGameEvent},
        {"GameStarted", &GameplayEvents::GameStarted, &GameplayEvents::SendGameStartedEvent},
    };
    // The vector is filled before anyone subscribes, because a delegate holds the address of its
    // listener and a growing vector would move the elements.
    std::vector<Ear> ears;
    ears.reserve(std::size(basics));
    for (const Basic& b : basics)
        ears.emplace_back(&m_log, b.m_name);
    for (size_t i = 0; i < std::size(basics); ++i)
        m_subs.Add(*basics[i].m_event, Heard(ears[i]));
    // All the listeners are subscribed by now, so a send wired to a wrong or a second event would
    // put a wrong or an extra name in the log.
    for (const Basic& b : basics)
    {
        m_log.clear();
        b.m_send();
        EXPECT_EQ(m_log, Log{b.m_name});
    }

    m_subs.Add(GameplayEvents::PickupableValue, {&m_a, &Ear::HeardInt});
    m_subs.Add(GameplayEvents::TallyElementShowed, {&m_a, &Ear::HeardInts});
    m_subs.Add(GameplayEvents::ShowFTUEText, {&m_a, &Ear::HeardText});
    m_log.clear();
    GameplayEvents::SendPickupableValueEvent(250);
    GameplayEvents::SendTallyElementShowedEvent(40, 7);
    GameplayEvents::SendShowFTUETextEvent("GO TO THE EXIT");
    GameplayEvents::SendShowFTUETextEvent("");
    // The empty text still arrives, as a bare "A:"; an empty argument doesn't suppress the send.
    EXPECT_EQ(m_log, (Log{"A:250", "A:40,7", "A:GO TO THE EXIT", "A:"}));
}

TEST_F(Hub, ListenersRunInSubscriptionOrderAndUnsubscribeRemovesTheLastEqualEntry)
{
    platform::Event<>& event = GameplayEvents::GameOver;
    m_subs.Add(event, Heard(m_a));
    m_subs.Add(event, Heard(m_b));
    // B sits between two equal entries, so the next log shows which A was removed: "A", "B" means
    // the later one went, while "B", "A" would mean the first.
    m_subs.Add(event, Heard(m_a));
    EXPECT_EQ(Send(event), (Log{"A", "B", "A"}));

    event.Unsubscribe(Heard(m_a));
    EXPECT_EQ(Send(event), (Log{"A", "B"})) << "the later A goes, not the first";
    event.Unsubscribe(Heard(m_a));
    EXPECT_EQ(Send(event), Log{"B"});
    event.Unsubscribe(Heard(m_a));
    EXPECT_EQ(Send(event), Log{"B"}) << "unsubscribing what is not there does nothing";
}

TEST_F(Hub, AnEqualListenerHasTheSameReceiverAndTheSameHandler)
{
    platform::Event<>& event = GameplayEvents::RestartedGame;
    m_subs.Add(event, Heard(m_a));
    m_subs.Add(event, Heard(m_b));
    m_subs.Add(event, {&m_a, &Ear::HeardToo});

    // Neither call matches an entry: B is subscribed with another handler, and C isn't subscribed
    // at all. All three entries must survive.
    event.Unsubscribe({&m_b, &Ear::HeardToo});
    event.Unsubscribe(Heard(m_c));
    EXPECT_EQ(Send(event), (Log{"A", "B", "A'"}));
    event.Unsubscribe(Heard(m_a));
    EXPECT_EQ(Send(event), (Log{"B", "A'"}));
    event.Unsubscribe({&m_a, &Ear::HeardToo});
    EXPECT_EQ(Send(event), Log{"B"});
}

TEST_F(Hub, UnsubscribingDuringASendTakesEffectFromTheNextSend)
{
    platform::Event<>& event = GameplayEvents::LevelComplete;
    // A takes itself off (its later entry first) and takes C off as well.
    m_a.m_then = [&]
    {
        event.Unsubscribe(Heard(m_a));
        event.Unsubscribe(Heard(m_c));
    };
    m_subs.Add(event, Heard(m_a));
    m_subs.Add(event, Heard(m_b));
    m_subs.Add(event, Heard(m_a));
    m_subs.Add(event, Heard(m_c));
    // The send works on the list as it stood at the start, so the later A and C are still called
    // after the first A removed them. The later A then removes the first entry too, which leaves
    // only B for the next send.
    EXPECT_EQ(Send(event), (Log{"A", "B", "A", "C"}));
    EXPECT_EQ(Send(event), (Log{"B"}));
}

TEST_F(Hub, SubscribingDuringASendTakesEffectFromTheNextSend)
{
    platform::Event<>& event = GameplayEvents::GameOver;
    // Adding through the subscriptions object records an undo for each C, however many sends the
    // test makes.
    m_a.m_then = [&] { m_subs.Add(event, Heard(m_c)); };
    m_subs.Add(event, Heard(m_a));
    m_subs.Add(event, Heard(m_b));
    EXPECT_EQ(Send(event), (Log{"A", "B"}));
    EXPECT_EQ(Send(event), (Log{"A", "B", "C"}));
    EXPECT_EQ(Send(event), (Log{"A", "B", "C", "C"})) << "subscribed once more by each send";
}

TEST_F(Hub, ASendWithoutListenersIsLost)
{
    platform::Event<>& event = GameplayEvents::RestartedGame;
    const size_t before = event.Count();
    m_subs.Add(event, Heard(m_a));
    event.Unsubscribe(Heard(m_a));
    // The undo recorded for this empty listener has no entry to remove and does nothing.
    m_subs.Add(event, GameplayEvents::BasicDelegate());
    EXPECT_EQ(event.Count(), before) << "an empty listener is not subscribed";
    EXPECT_TRUE(Send(event).empty());
    GameplayEvents::SendPickupableValueEvent(5);

    // A listener that comes later hears only later sends.
    m_subs.Add(event, Heard(m_a));
    m_subs.Add(GameplayEvents::PickupableValue, {&m_a, &Ear::HeardInt});
    // Subscribing must not replay the two sends made above, so the log is still empty here.
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(Send(event), Log{"A"});
}

namespace
{
// Subscribes when created and unsubscribes when destroyed, as the level's objects do.
class LevelListener : public platform::Component
{
public:
    // Static, so that it survives the components and shows the call order across several objects.
    static inline Log s_heard;
    void GameplayEvents_GameStarted() { s_heard.push_back("started:" + GetName()); }
    void GameplayEvents_TimeOut() { s_heard.push_back("timeout:" + GetName()); }

protected:
    // Runs within AddComponent: the test below sends right after adding the components, without a
    // frame in between, and they hear it.
    void OnCreate() override
    {
        GameplayEvents::GameStarted.Subscribe(this, &LevelListener::GameplayEvents_GameStarted);
        GameplayEvents::TimeOut.Subscribe(this, &LevelListener::GameplayEvents_TimeOut);
    }
    void OnDestroy() override
    {
        GameplayEvents::GameStarted.Unsubscribe(this, &LevelListener::GameplayEvents_GameStarted);
        GameplayEvents::TimeOut.Unsubscribe(this, &LevelListener::GameplayEvents_TimeOut);
    }
};
} // namespace

TEST(HubAndLevels, AfterALevelIsTornDownOnlyTheNextLevelsObjectsHear)
{
    TestEngine e;
    const size_t startedBefore = GameplayEvents::GameStarted.Count();
    const size_t timeOutBefore = GameplayEvents::TimeOut.Count();
    platform::Object* item = e->CreateObject("Item1");
    platform::Object* door = e->CreateObject("Door1");
    item->AddComponent<LevelListener>();
    door->AddComponent<LevelListener>();
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(LevelListener::s_heard, (Log{"started:Item1", "started:Door1"}));

    e->Destroy(item);
    e->Destroy(door);
    // Destroy only marks the objects; the frame carries it out. Without it Item1 and Door1 would
    // still be subscribed for the sends below.
    e.Frames(1);
    platform::Object* next = e->CreateObject("Item2");
    next->AddComponent<LevelListener>();
    LevelListener::s_heard.clear();
    GameplayEvents::SendTimeOutEvent();
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(LevelListener::s_heard, (Log{"timeout:Item2", "started:Item2"}));

    // Takes effect at once, so the counts can be compared without running another frame.
    e->DestroyImmediate(next);
    EXPECT_EQ(GameplayEvents::GameStarted.Count(), startedBefore);
    EXPECT_EQ(GameplayEvents::TimeOut.Count(), timeOutBefore);
}

namespace
{
// Subscribes and never unsubscribes; with a handler that may destroy another listener.
class ForgetfulListener : public platform::Component
{
public:
    static inline Log s_heard;
    // Object to destroy from within the handler, or null for none. It isn't cleared afterwards, so
    // the handler must not run again once that object is gone.
    platform::Object* m_destroys = nullptr;
    void GameplayEvents_GameOver()
    {
        s_heard.push_back(GetName());
        if (m_destroys)
            GetObject().GetEngine().DestroyImmediate(m_destroys);
    }

protected:
    void OnCreate() override
    {
        GameplayEvents::GameOver.Subscribe(this, &ForgetfulListener::GameplayEvents_GameOver);
    }
};
} // namespace

TEST(HubAndLevels, AListenerThatForgetsToUnsubscribeIsReleasedWithItsComponent)
{
    TestEngine e;
    const size_t before = GameplayEvents::GameOver.Count();
    platform::Object* first = e->CreateObject("First");
    platform::Object* second = e->CreateObject("Second");
    platform::Object* third = e->CreateObject("Third");
    // First is called before Second, so Second disappears while its own call in the same send is
    // still due.
    first->AddComponent<ForgetfulListener>()->m_destroys = second;
    second->AddComponent<ForgetfulListener>();
    third->AddComponent<ForgetfulListener>();
    ASSERT_EQ(GameplayEvents::GameOver.Count(), before + 3);

    // Second goes during the send, after the send took its snapshot: it is not called.
    GameplayEvents::SendGameOverEvent();
    // This differs from unsubscribing during a send, where the removed listener is still called
    // once: here the receiver no longer exists, so its call is skipped.
    EXPECT_EQ(ForgetfulListener::s_heard, (Log{"First", "Third"}));
    EXPECT_EQ(GameplayEvents::GameOver.Count(), before + 2);

    // Destroyed at the end of a frame: its memory is released as well.
    e->Destroy(first);
    e.Frames(1);
    ForgetfulListener::s_heard.clear();
    GameplayEvents::SendGameOverEvent();
    EXPECT_EQ(ForgetfulListener::s_heard, Log{"Third"});
    EXPECT_EQ(GameplayEvents::GameOver.Count(), before + 1);

    e->DestroyImmediate(third);
    EXPECT_EQ(GameplayEvents::GameOver.Count(), before);
}
