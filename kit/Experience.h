#pragma once

#include "kit/ExpData.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>

namespace ZendriGameplay
{

// A level and a point count against a table of thresholds. With accumulation the thresholds are
// running totals; without it each is the amount for one level and the excess carries over.
class Experience : public platform::Component
{
public:
    void Init(int32_t level, int32_t currentXP);
    // True when a level was gained; at most one per call, however many points.
    bool GiveXP(int32_t xp);

    int32_t Level() const { return m_level; }
    int32_t CurrentXP() const { return m_currentXP; }
    int32_t MaxLevel() const { return m_maxLevel; }
    float CurrentXPNormalized() const;

    static void Register(platform::TypeRegistry& registry);

    std::shared_ptr<const ExpData> m_xpData;
    bool m_accumulativeXP = true;
    bool m_initialized = false;
    int32_t m_level = 0;
    int32_t m_currentXP = 0;
    int32_t m_currentXPTarget = 0;
    int32_t m_lastXPTarget = 0;
    int32_t m_maxLevel = 0;

protected:
    void OnCreate() override;

private:
    int32_t Threshold(int32_t level) const;
};

} // namespace ZendriGameplay
