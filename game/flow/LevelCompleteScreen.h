#pragma once

#include "game/flow/ScreenManager.h"
#include "platform/core/Sequence.h"

#include <cstdint>

namespace platform::ui
{
class Text;
class Button;
class Image;
} // namespace platform::ui

// Shown during and after the end-of-level sequence: adds up the tallied prices, then, once the last
// price has floated away, says whether the shop was completed (and when not, how close it came and
// what is still missing), and offers continue once the truck has been seen leaving.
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
    // Told when the level was not completed: a title (near miss or not), the amount still to go and
    // a bar of the level's progress with the part kept from earlier trips in its own shade.
    platform::Ref<platform::Object> m_missBadge;
    platform::Ref<platform::ui::Text> m_missTitle;
    platform::Ref<platform::ui::Text> m_missDetail;
    platform::Ref<platform::ui::Image> m_missProgress;
    platform::Ref<platform::ui::Image> m_missKept;
    // What to do next time, shown with "$0" after a trip that delivered nothing.
    platform::Ref<platform::Object> m_emptyTripHint;

    static constexpr const char* NEAR_MISS_TITLE = "SO CLOSE!";
    static constexpr const char* MISS_TITLE = "SHOP NOT COMPLETE";

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;

private:
    void GameplayEvents_TallyElementShowed(int price, int tallySize);
    void GameplayEvents_TallyFinished();
    bool LabelsFloating() const;
    void ShowResult();
    void ShowMiss();
    platform::Sequence DelayedIncrement(int value, int tallySize);

    bool m_levelCompleted = false;
    int m_tallyValue = 0;
    int m_tallyCounter = 0;
    int m_labelsShown = 0; // floating price labels made so far, for their lanes
    int m_itemsTallied = 0;
    bool m_tallyFinished = false;
    bool m_resultShown = false; // the badge, or what is still missing
    bool m_continueShown = false;
    // The level's progress, its target and the part of the progress earlier trips left, when the
    // screen started.
    int64_t m_progress = 0;
    int64_t m_target = 0;
    int64_t m_kept = 0;
};
