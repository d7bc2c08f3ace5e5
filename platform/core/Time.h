#pragma once

#include <cstdint>

namespace platform
{

// The engine's clocks. Frame time is the real (or, in deterministic mode, fixed) duration of the
// frame, capped, times the time scale; unscaled time runs beside it.
class Time
{
public:
    static constexpr double FIXED_STEP = 0.02;
    static constexpr double MAX_FRAME_TIME = 0.1;

    // Inside a physics step this is the fixed step, so per-step code can use it alike.
    float DeltaTime() const { return static_cast<float>(m_inPhysicsStep ? FIXED_STEP : m_deltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(m_unscaledDeltaTime); }
    float FixedDeltaTime() const { return static_cast<float>(FIXED_STEP); }
    // Seconds of scaled time since the engine started.
    double Now() const { return m_time; }
    double UnscaledNow() const { return m_unscaledTime; }
    // Seconds of scaled time since the main scene was loaded.
    float TimeSinceLevelLoad() const { return static_cast<float>(m_time - m_levelLoadTime); }
    float TimeScale() const { return static_cast<float>(m_timeScale); }
    void SetTimeScale(float scale) { m_timeScale = scale < 0.0f ? 0.0 : scale; }
    uint64_t FrameCount() const { return m_frameCount; }
    bool InPhysicsStep() const { return m_inPhysicsStep; }

private:
    friend class Engine;
    double m_deltaTime = 0.0;
    double m_unscaledDeltaTime = 0.0;
    double m_time = 0.0;
    double m_unscaledTime = 0.0;
    double m_levelLoadTime = 0.0;
    double m_timeScale = 1.0;
    double m_fixedAccumulator = 0.0;
    uint64_t m_frameCount = 0;
    bool m_inPhysicsStep = false;
};

} // namespace platform
