/*
 * Adds saving and events to the Experience component on the same object, which does the actual
 * counting. Init must run first: it finds that component and, with saving on, restores the stored
 * level and points. GiveXP then passes points on, announces the outcome and stores it. The two
 * events are static, so their listeners hear every manager.
 */
#include "kit/ExperienceManager.h"

#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"

namespace ZendriGameplay
{

platform::Event<float> ExperienceManager::XPChanged;
platform::Event<int32_t> ExperienceManager::LevelUp;

namespace
{
platform::KeyValueStore* StoreOf(platform::Engine& engine)
{
    // Null for an engine without a store; loading then starts from 0 and saving is skipped.
    return engine.HasStore() ? &engine.Store() : nullptr;
}
} // namespace

void ExperienceManager::Init()
{
    m_xp = GetObject().GetComponent<Experience>();
    if (!m_xp)
        return;
    // The Experience may come later on the object and not have had its own creation step yet.
    if (!m_xp->m_initialized)
        m_xp->Init(0, 0);
    if (!m_saveBetweenBoots)
        return;
    const platform::KeyValueStore* store = StoreOf(GetObject().GetEngine());
    const int32_t level = store ? store->GetInt(CURRENT_LEVEL, 0) : 0;
    const int32_t xp = store ? store->GetInt(CURRENT_XP, 0) : 0;
    // Going through Init again limits the stored level to the present table and works out the
    // thresholds that belong to it.
    m_xp->Init(level, xp);
}

void ExperienceManager::GiveXP(int32_t xp)
{
    Experience* experience = m_xp.Get();
    // A manager made on first use has no thresholds to count against.
    if (!experience)
        return;
    platform::KeyValueStore* store = m_saveBetweenBoots ? StoreOf(GetObject().GetEngine()) : nullptr;
    if (experience->GiveXP(xp))
    {
        // The level is announced before the points, and both values are already the new ones.
        // Without accumulation, 90 points plus 30 against a threshold of 100 leave 20; if the next
        // threshold is 200, XPChanged then carries 0.1.
        SendLevelUpEvent(experience->Level());
        if (store)
            store->SetInt(CURRENT_LEVEL, experience->Level());
    }
    SendXPChangedEvent(experience->CurrentXPNormalized());
    // Stored on each call, not just on a level gain, because the points change either way.
    if (store)
        store->SetInt(CURRENT_XP, experience->CurrentXP());
}

int32_t ExperienceManager::Level() const
{
    // A manager without an Experience answers 0, as do the getters below.
    return m_xp ? m_xp->Level() : 0;
}

int32_t ExperienceManager::CurrentXP() const
{
    return m_xp ? m_xp->CurrentXP() : 0;
}

int32_t ExperienceManager::MaxLevel() const
{
    return m_xp ? m_xp->MaxLevel() : 0;
}

float ExperienceManager::CurrentXPNormalized() const
{
    return m_xp ? m_xp->CurrentXPNormalized() : 0.0f;
}

void ExperienceManager::SendXPChangedEvent(float normalizedValue)
{
    XPChanged.Send(normalizedValue);
}

void ExperienceManager::SendLevelUpEvent(int32_t newValue)
{
    LevelUp.Send(newValue);
}

void ExperienceManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<ExperienceManager>("ZendriGameplay.ExperienceManager")
        .Field("m_saveBetweenBoots", &ExperienceManager::m_saveBetweenBoots)
        .Operation("GiveXP", &ExperienceManager::GiveXP);
}

} // namespace ZendriGameplay
