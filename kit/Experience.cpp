#include "kit/Experience.h"

#include "platform/data/Registration.h"

#include <algorithm>

namespace ZendriGameplay
{

void Experience::OnCreate()
{
    if (!m_initialized)
        Init(0, 0);
}

int32_t Experience::Threshold(int32_t level) const
{
    if (level < 0 || level >= m_maxLevel)
        return 0;
    return m_xpData->levelData[static_cast<size_t>(level)].nextLevelXP;
}

void Experience::Init(int32_t level, int32_t currentXP)
{
    m_maxLevel = m_xpData ? static_cast<int32_t>(m_xpData->levelData.size()) : 0;
    // A stored level may come from a longer table than the one shipped now.
    m_level = std::clamp(level, 0, std::max(m_maxLevel - 1, 0));
    m_currentXP = currentXP;
    m_currentXPTarget = Threshold(m_level);
    m_lastXPTarget = m_level > 0 ? Threshold(m_level - 1) : 0;
    m_initialized = true;
}

bool Experience::GiveXP(int32_t xp)
{
    if (m_level >= m_maxLevel)
        return false;
    m_currentXP += xp;
    if (m_currentXP < m_currentXPTarget)
        return false;
    // The last level has nowhere to go: its points keep counting but no level is gained.
    if (m_level >= m_maxLevel - 1)
        return false;
    if (!m_accumulativeXP)
        m_currentXP -= m_currentXPTarget;
    m_level += 1;
    m_lastXPTarget = m_currentXPTarget;
    m_currentXPTarget = Threshold(m_level);
    return true;
}

float Experience::CurrentXPNormalized() const
{
    const float span = m_accumulativeXP ? static_cast<float>(m_currentXPTarget - m_lastXPTarget)
                                        : static_cast<float>(m_currentXPTarget);
    const float done =
        m_accumulativeXP ? static_cast<float>(m_currentXP - m_lastXPTarget) : static_cast<float>(m_currentXP);
    // Equal thresholds leave nothing to fill: the level counts as full.
    if (span <= 0.0f)
        return 1.0f;
    return done / span;
}

void Experience::Register(platform::TypeRegistry& registry)
{
    registry.Component<Experience>("ZendriGameplay.Experience")
        .Field("m_xpData", &Experience::m_xpData)
        .Field("m_accumulativeXP", &Experience::m_accumulativeXP);
}

} // namespace ZendriGameplay
