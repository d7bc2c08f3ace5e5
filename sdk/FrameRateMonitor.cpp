#include "sdk/FrameRateMonitor.h"

#include "platform/data/Registration.h"

#include <algorithm>

namespace ZendriCore
{

void FrameRateMonitor::Register(platform::TypeRegistry& registry)
{
    registry.Component<FrameRateMonitor>("ZendriCore.FrameRateMonitor");
}

void FrameRateMonitor::OnStart()
{
    m_frameTimes.fill(0.0f);
    m_frameIndex = 0;
    m_framesRecorded = 0;
    m_frameRate = 0.0f;
}

void FrameRateMonitor::OnUpdate(float /*deltaTime*/)
{
    // Real frame durations: a rate of frames is about the device, not about slowed or paused game time.
    m_frameTimes[m_frameIndex] = GetObject().GetEngine().GetTime().UnscaledDeltaTime();
    m_frameIndex = (m_frameIndex + 1) % NUM_FRAMES_TO_AVERAGE;
    m_framesRecorded = std::min(NUM_FRAMES_TO_AVERAGE, m_framesRecorded + 1);
    float sum = 0.0f;
    for (int i = 0; i < m_framesRecorded; ++i)
        sum += m_frameTimes[i];
    m_frameRate = sum > 0.0f ? m_framesRecorded / sum : 0.0f;
}

} // namespace ZendriCore
