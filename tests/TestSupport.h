#pragma once

#include "platform/core/Engine.h"

#include <filesystem>
#include <functional>

// A headless engine for tests: a data folder, an in-memory store, 60 deterministic frames per second.
// The engines built on it say which types and systems it has.
struct HeadlessEngine
{
    HeadlessEngine(std::filesystem::path dataDir, uint32_t seed)
        : m_engine(platform::Engine::Config{std::move(dataDir), true, 1.0 / 60.0, seed})
    {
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
