#pragma once

#include "TestSupport.h"
#include "app/Registration.h"
#include "app/Systems.h"
#include "platform/data/TypeRegistry.h"
#include "platform/store/KeyValueStore.h"

// The game's headless engine: the repository's data folder (or another), every type registered and
// the systems the game runs with.
struct TestEngine : HeadlessEngine
{
    explicit TestEngine(std::filesystem::path dataDir = AISLEMOB_DATA_DIR, uint32_t seed = 1)
        : HeadlessEngine(std::move(dataDir), seed)
    {
        app::RegisterAllTypes(m_engine.Types());
        app::Options headless;
        headless.m_headless = true;
        app::AddEngineSystems(m_engine, headless);
    }
};
