#pragma once

#include "TestEngine.h"
#include "game/flow/ScenarioManager.h"

#include <gtest/gtest.h>

// The main scene with its managers up and the level it loads at start cleared again, so that a test
// can load the levels one at a time.
inline ZendriGameplay::ScenarioManager* MainSceneWithoutItsLevel(TestEngine& e)
{
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(3);
    auto* scenarios = ZendriGameplay::ScenarioManager::Instance();
    bool cleared = false;
    scenarios->CleanScenario(0, [&] { cleared = true; });
    EXPECT_TRUE(e.RunUntil([&] { return cleared; }, 5)) << "the start level is cleared";
    return scenarios;
}
