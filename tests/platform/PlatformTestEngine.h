#pragma once

#include "TestSupport.h"
#include "platform/PlatformSystems.h"
#include "platform/PlatformTypes.h"
#include "platform/data/TypeRegistry.h"
#include "platform/store/KeyValueStore.h"

// The engine alone, headless: the engine's own types and systems and nothing of the game. Its data
// folder is the repository's (whose engine assets the tests check) or another; data that would name
// game types comes from the fixtures folder (AISLEMOB_PLATFORM_FIXTURES).
struct PlatformTestEngine : HeadlessEngine
{
    explicit PlatformTestEngine(std::filesystem::path dataDir = AISLEMOB_DATA_DIR, uint32_t seed = 1)
        : HeadlessEngine(std::move(dataDir), seed)
    {
        platform::RegisterTypes(m_engine.Types());
        platform::AddSystems(m_engine, std::nullopt, false);
    }
};
