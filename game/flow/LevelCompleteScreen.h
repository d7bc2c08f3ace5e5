/*
 * Declares the screen that collects tally events into a total and leads on to the next round. The
 * public references are filled from scene data, while the private counters track one tally and are
 * touched only by its event handler and the delayed updates.
 */
#pragma once

#include "game/flow/ScreenManager.h"
#include "platform/core/Sequence.h"

namespace platform::ui
{
class Text;
class Button;
} // namespace platform::ui

// Shown during and after the end-of-level sequence: adds up the tallied prices and offers continue.
class LevelCompleteScreen : public UI::Screen
{
public:
    static constexpr const char* ANIM_BLACKOUT = "blackout";
    static constexpr const char* ANIM_WHITEOUT = "whiteout";
    // Seconds from a price arriving to the total changing; several updates can be waiting at once.
    static constexpr float INCREMENT_DELAY = 0.68f;

    void ResetGame();
    // Reads false until OnStart has asked the game manager.
    bool LevelCompleted() const { return m_levelCompleted; }
    int TallyValue() const { return m_tallyValue; }
    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::Object> m_continueButton;
    platform::Ref<platform::Object> m_superMarketComplete;
    platform::TemplateRef m_tallyTextModel;
    platform::Ref<platform::Transform> m_tallyTextContainer;
    platform::Ref<ZendriCore::UIAnimator> m_blackout;
    platform::Ref<platform::ui::Text> m_tallyText;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void GameplayEvents_TallyElementShowed(int price, int tallySize);
    void GameplayEvents_TallyFinished();
    platform::Sequence DelayedIncrement(int value, int tallySize);

    bool m_levelCompleted = false;
    int m_tallyValue = 0;
    // Updates of the total that have finished, which can lag behind the prices already added to
    // m_tallyValue.
    int m_tallyCounter = 0;
    int m_labelsShown = 0; // floating price labels made so far, for their lanes
};
