#pragma once

#include "app/Registration.h"
#include "app/Systems.h"
#include "platform/core/Engine.h"
#include "platform/data/TypeRegistry.h"
#include "platform/store/KeyValueStore.h"

#include <filesystem>
#include <functional>
#include <memory>

// A headless engine for tests: the repository's data folder (or another), every type registered,
// an in-memory store, 60 deterministic frames per second.
struct TestEngine
{
    explicit TestEngine(std::filesystem::path dataDir = AISLEMOB_DATA_DIR, uint32_t seed = 1)
        : m_engine(platform::Engine::Config{std::move(dataDir), true, 1.0 / 60.0, seed})
    {
        app::RegisterAllTypes(m_engine.Types());
        app::Options headless;
        headless.m_headless = true;
        app::AddEngineSystems(m_engine, headless);
    }
    platform::Engine* operator->() { return &m_engine; }
    platform::Engine& operator*() { return m_engine; }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_engine.RunFrame();
    }
    // Runs frames until the condition holds; false when it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 6000)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (condition())
                return true;
            m_engine.RunFrame();
        }
        return condition();
    }

    platform::Engine m_engine;
};

// A fresh folder under the system's temporary folder, removed with the object.
struct TempDir
{
    TempDir();
    ~TempDir();
    std::filesystem::path m_path;
};
