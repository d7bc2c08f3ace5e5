#pragma once

#include "kit/Experience.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "sdk/SceneSingleton.h"

#include <cstdint>

namespace ZendriGameplay
{

// The scene-wide access to the player's experience (an Experience on the same object): announces
// gains and level-ups and, when asked to, keeps them across runs.
class ExperienceManager : public ZendriCore::SceneSingleton<ExperienceManager>
{
public:
    static constexpr const char* CURRENT_XP = "current_xp";
    static constexpr const char* CURRENT_LEVEL = "current_level";

    void Init() override;
    void GiveXP(int32_t xp);

    int32_t Level() const;
    int32_t CurrentXP() const;
    int32_t MaxLevel() const;
    float CurrentXPNormalized() const;

    static void SendXPChangedEvent(float normalizedValue);
    static void SendLevelUpEvent(int32_t newValue);

    static void Register(platform::TypeRegistry& registry);

    // Normalised progress after every gain.
    static platform::Event<float> XPChanged;
    // The new level.
    static platform::Event<int32_t> LevelUp;

    bool m_saveBetweenBoots = false;
    platform::Ref<Experience> m_xp;
};

} // namespace ZendriGameplay
