/*
 * Checks haptics on a machine without a haptic device, where the outcome can be seen only in
 * static state, the store, the running sequences and the log. The switch is read from the store on
 * first use and then kept in statics, so tests that depend on a first read call NewRun beforehand.
 * Bursts are timed by the engine's sequences and are tested apart from the switch by starting
 * their sequence directly.
 */
#include "TestEngine.h"
#include "kit/HapticFeedback.h"
#include "kit/SimpleHaptics.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

using ZendriGameplay::HapticFeedback;
using ZendriGameplay::SimpleHaptics;

namespace
{
// What a fresh run of the app starts with.
void NewRun()
{
    // Statics outlive each TestEngine, so without this reset a switch loaded by one test would
    // carry over into the next and the store would not be read again.
    SimpleHaptics::s_haptics.clear();
    SimpleHaptics::s_supported = false;
    SimpleHaptics::s_enabled = true;
    SimpleHaptics::s_supportCheckDone = false;
    SimpleHaptics::s_loadedEnabled = false;
}

std::string ReadFile(const std::filesystem::path& file)
{
    // A file that cannot be opened yields an empty string, so a caller should also look for text
    // that must be present.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(SimpleHaptics, TheSwitchIsReadOnceFromTheStoreAndHapticsStayOffWithoutADevice)
{
    struct Case
    {
        std::optional<int> stored;
        bool switchOn;
    };
    // Only a stored 1 means on. Nothing stored also means on, while any other number, such as 7,
    // means off.
    const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {7, false}};
    TestEngine e;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        NewRun();
        e->Store().DeleteKey("HAPTICS");
        if (c.stored)
            e->Store().SetInt("HAPTICS", *c.stored);

        EXPECT_FALSE(SimpleHaptics::Enabled()) << "no device here, whatever the switch";
        EXPECT_EQ(SimpleHaptics::s_enabled, c.switchOn);
        EXPECT_TRUE(SimpleHaptics::s_loadedEnabled);
        EXPECT_TRUE(SimpleHaptics::s_supportCheckDone);
        EXPECT_FALSE(SimpleHaptics::s_supported);

        // Later reads keep the loaded switch.
        e->Store().SetInt("HAPTICS", c.switchOn ? 0 : 1);
        // The store now says the opposite of the loaded switch, so a second read would flip it.
        SimpleHaptics::Enabled();
        EXPECT_EQ(SimpleHaptics::s_enabled, c.switchOn);
    }
}

TEST(SimpleHaptics, TurningTheSwitchOffIsStoredAndTheNextRunStartsOff)
{
    // Declared before the engines, the directory is destroyed after them, while no store has its
    // file open.
    TempDir dir;
    const std::filesystem::path file = dir.m_path / "save.db";
    {
        TestEngine e;
        e->SetStore(platform::KeyValueStore::OpenFile(file));
        SimpleHaptics::Enabled(false);
        EXPECT_EQ(e->Store().GetInt("HAPTICS", -1), 0);
    }
    // The first engine is gone by now. With the statics reset too, the file is the only place the
    // switch can come from.
    NewRun();
    TestEngine e;
    e->SetStore(platform::KeyValueStore::OpenFile(file));
    SimpleHaptics::Enabled();
    EXPECT_FALSE(SimpleHaptics::s_enabled);
    SimpleHaptics::Enabled(true);
    EXPECT_TRUE(SimpleHaptics::s_enabled);
    EXPECT_EQ(e->Store().GetInt("HAPTICS", -1), 1);
}

TEST(SimpleHaptics, TriggersNeverReachTheDeviceWhileHapticsAreOff)
{
    TempDir dir;
    const std::filesystem::path log = dir.m_path / "log.txt";
    TestEngine e;
    ASSERT_TRUE(platform::Log::OpenFile(log));
    // Generators as a platform with haptics would register them.
    SimpleHaptics::s_haptics.emplace(SimpleHaptics::Type::LIGHT, HapticFeedback(3));
    SimpleHaptics::s_haptics.emplace(SimpleHaptics::Type::BURST, HapticFeedback(8));
    // The loop covers every type only as long as BURST stays the last value of the enum.
    for (int type = 0; type <= static_cast<int>(SimpleHaptics::Type::BURST); ++type)
        SimpleHaptics::Trigger(static_cast<SimpleHaptics::Type>(type));
    EXPECT_EQ(e->Sequences().RunningCount(), 0u) << "a burst must not start its timing";
    e.Frames(30);

    // The device stand-in itself records whatever reaches it.
    HapticFeedback(5).Trigger();
    // Closing the log first makes sure that buffered lines are in the file. The line of generator
    // 5 then proves that logging worked, which gives meaning to the absence of 3 and 8.
    platform::Log::CloseFile();
    const std::string written = ReadFile(log);
    EXPECT_EQ(written.find("generator 3"), std::string::npos) << written;
    EXPECT_EQ(written.find("generator 8"), std::string::npos) << written;
    EXPECT_NE(written.find("haptics: trigger generator 5"), std::string::npos) << written;
}

TEST(SimpleHaptics, ABurstWaitsARandomPartOfTheGapBeforeEachPulse)
{
    TestEngine e;
    const platform::SequenceId none =
        e->Sequences().Start(SimpleHaptics::PlayFireworksHaptics(0, 0.1f), nullptr);
    // Without pulses there is nothing to wait for, so the sequence ends within Start.
    EXPECT_FALSE(e->Sequences().IsRunning(none));

    const platform::SequenceId burst =
        e->Sequences().Start(SimpleHaptics::PlayFireworksHaptics(5, 0.1f), nullptr);
    int frames = 0;
    while (e->Sequences().IsRunning(burst) && frames < 200)
    {
        e.Frames(1);
        ++frames;
    }
    // Every wait takes at least a frame; all five together at most the five gaps of 0.1 s.
    EXPECT_GE(frames, 5);
    // A gap of 0.1 s is 6 frames, so five gaps take 30. The other 5 allow each wait to be rounded
    // up to a whole frame.
    EXPECT_LE(frames, 5 + 30);
}
