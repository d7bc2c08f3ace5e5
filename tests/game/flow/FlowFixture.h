/*
 * Runs the shipped main scene for the flow tests and records which gameplay events it sends. SetUp
 * creates the engine and subscribes static recorders; a test then seeds the store, calls Boot to
 * load the scene, and drives the game with scripted taps and frames. Progress is read back through
 * the event log, the resource managers and the current screen. TearDown removes the recorders,
 * since the event hub outlives the test.
 */
#pragma once

#include "TestEngine.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/ScreenManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ZendriGameplay::KeyValueStoreExtension;

// The shipped main scene with a store seeded as an earlier run left it, and a log of the hub's events.
class FlowFixture : public ::testing::Test
{
protected:
    // Static because the recorders are plain functions without a receiver. It therefore outlives a
    // single test, and SetUp has to empty it.
    static inline std::vector<std::string> s_events;
    std::unique_ptr<TestEngine> m_engine;

    static void Record(const char* name) { s_events.emplace_back(name); }
    static void OnLeveloaded() { Record("Leveloaded"); }
    static void OnOpenFrontDoors() { Record("OpenFrontDoors"); }
    static void OnGameStarted() { Record("GameStarted"); }
    static void OnLevelComplete() { Record("LevelComplete"); }
    static void OnTimeOut() { Record("TimeOut"); }
    static void OnEndOfGameSequence() { Record("EndOfGameSequence"); }
    // Logs price and size inside the entry, for example "TallyElementShowed 40/7". Count compares
    // whole strings, so the bare event name matches none of these entries.
    static void OnTallyElementShowed(int price, int size)
    {
        Record(("TallyElementShowed " + std::to_string(price) + "/" + std::to_string(size)).c_str());
    }
    static void OnTallyFinished() { Record("TallyFinished"); }

    void SetUp() override
    {
        s_events.clear();
        m_engine = std::make_unique<TestEngine>();
        // Subscribed before a test can load the scene, so events sent while the level loads are
        // recorded too.
        GameplayEvents::Leveloaded.Subscribe(&OnLeveloaded);
        GameplayEvents::OpenFrontDoors.Subscribe(&OnOpenFrontDoors);
        GameplayEvents::GameStarted.Subscribe(&OnGameStarted);
        GameplayEvents::LevelComplete.Subscribe(&OnLevelComplete);
        GameplayEvents::TimeOut.Subscribe(&OnTimeOut);
        GameplayEvents::EndOfGameSequence.Subscribe(&OnEndOfGameSequence);
        GameplayEvents::TallyElementShowed.Subscribe(&OnTallyElementShowed);
        GameplayEvents::TallyFinished.Subscribe(&OnTallyFinished);
    }
    // The recorders belong to no component whose destruction would release them. Each one left
    // behind would log its event twice in the next test.
    void TearDown() override
    {
        GameplayEvents::Leveloaded.Unsubscribe(&OnLeveloaded);
        GameplayEvents::OpenFrontDoors.Unsubscribe(&OnOpenFrontDoors);
        GameplayEvents::GameStarted.Unsubscribe(&OnGameStarted);
        GameplayEvents::LevelComplete.Unsubscribe(&OnLevelComplete);
        GameplayEvents::TimeOut.Unsubscribe(&OnTimeOut);
        GameplayEvents::EndOfGameSequence.Unsubscribe(&OnEndOfGameSequence);
        GameplayEvents::TallyElementShowed.Unsubscribe(&OnTallyElementShowed);
        GameplayEvents::TallyFinished.Unsubscribe(&OnTallyFinished);
    }

    // The first star opens the unique_ptr, the second asks TestEngine for its engine.
    platform::Engine& Engine() { return **m_engine; }
    platform::KeyValueStore& Store() { return Engine().Store(); }
    // Writes straight to the store under the prefixed key, not through the manager instance that
    // Resource reads.
    void SeedResource(const char* id, int64_t value)
    {
        KeyValueStoreExtension::SetLong(
            Store(), ZendriGameplay::ResourcesManager::PREFS_RESOURCE + std::string(id), value);
    }
    int64_t Resource(const char* id) { return ZendriGameplay::ResourcesManager::Instance()->GetResource(id); }
    int64_t Bank() { return ZendriGameplay::SimpleBank::Instance()->Money(); }
    GameManager& Manager() { return *GameManager::Instance(); }
    int Count(const std::string& event)
    {
        return static_cast<int>(std::count(s_events.begin(), s_events.end(), event));
    }

    // Loads the main scene and runs until the level has loaded.
    void Boot()
    {
        Engine().LoadScene("Main", platform::LoadMode::SINGLE);
        // The frame limit turns a level that never loads into a failure instead of a hang. The
        // condition looks at the whole log, so a second Boot in one test would be satisfied by the
        // first one's entry. A failed assertion leaves only this function, not the calling test.
        ASSERT_TRUE(m_engine->RunUntil([] { return Count_("Leveloaded") > 0; }, 600));
        m_engine->Frames(2);
    }
    // Static twin of Count, for lambdas such as the one in Boot that capture nothing.
    static int Count_(const std::string& event)
    {
        return static_cast<int>(std::count(s_events.begin(), s_events.end(), event));
    }
    // Gives NONE when there is no current screen, so tests can compare the result without a null
    // check.
    GameScreenManager::ScreenID CurrentScreen()
    {
        UI::Screen* screen = UI::ScreenManager::Instance()->GetCurrentScreen();
        return screen ? screen->GetScreenID() : GameScreenManager::ScreenID::NONE;
    }
    // Taps the middle of a UI element through the scripted pointer.
    void TapOn(platform::Object& element)
    {
        auto* rect = element.GetComponent<platform::ui::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const platform::ui::Placement place = platform::ui::RectTransform::PlacementOf(element);
        // The centre is in the element's own space; it goes through canvas space to screen pixels,
        // where the pointer works.
        const glm::vec2 at = rect->GetCanvas()->CanvasToScreen(place.ToCanvas(place.m_rect.Center()));
        auto* input = Engine().FindSystem<platform::input::InputSystem>();
        input->PlayScript(platform::input::PointerScript().Tap(0.05, at));
        ASSERT_TRUE(m_engine->RunUntil([&] { return input->ScriptFinished(); }, 600));
        // Lets the game react to the release before the test looks at the result.
        m_engine->Frames(2);
    }
    // The path is looked up below the current screen's transform, so a screen must be showing and
    // the part must exist under it.
    platform::Object& ScreenPart(const char* path)
    {
        platform::Transform* found =
            UI::ScreenManager::Instance()->GetCurrentScreen()->GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->GetObject();
    }
};
