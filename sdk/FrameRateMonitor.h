#pragma once

#include "sdk/SceneSingleton.h"

#include <array>

namespace platform
{
class TypeRegistry;
}

namespace ZendriCore
{

// The average frame rate of the last NUM_FRAMES_TO_AVERAGE frames (of fewer during the first ones).
class FrameRateMonitor : public SceneSingleton<FrameRateMonitor>
{
public:
    static constexpr int NUM_FRAMES_TO_AVERAGE = 20;

    static void Register(platform::TypeRegistry& registry);

    float FrameRate() const { return m_frameRate; }
    void Init() override {}

protected:
    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    std::array<float, NUM_FRAMES_TO_AVERAGE> m_frameTimes{};
    int m_frameIndex = 0;
    int m_framesRecorded = 0;
    float m_frameRate = 0.0f;
};

} // namespace ZendriCore
