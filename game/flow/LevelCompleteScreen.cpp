/*
 * Runs the end-of-level tally: a TallyElementShowed event makes a floating price label and adds
 * the price to the total, and TallyFinished reveals the continue button and, for a completed
 * level, the badge. The completion result is read from the game manager once, at start, and kept
 * for that later event. The event subscriptions last from OnCreate to OnDestroy, so the two must
 * stay paired. Continue leads to ResetGame, which plays the blackout if it can and hands over to
 * GameManager.
 */
#include "game/flow/LevelCompleteScreen.h"

#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/shop/ShopRules.h"
#include "game/shop/Tally.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/UIAnimator.h"

#include <string>

void LevelCompleteScreen::OnCreate()
{
    m_levelCompleted = false;
    GameplayEvents::TallyFinished.Subscribe(this, &LevelCompleteScreen::GameplayEvents_TallyFinished);
    GameplayEvents::TallyElementShowed.Subscribe(this,
                                                 &LevelCompleteScreen::GameplayEvents_TallyElementShowed);
    if (platform::Object* badge = m_superMarketComplete.Get())
        badge->SetActive(false);
}

void LevelCompleteScreen::OnDestroy()
{
    GameplayEvents::TallyFinished.Unsubscribe(this, &LevelCompleteScreen::GameplayEvents_TallyFinished);
    GameplayEvents::TallyElementShowed.Unsubscribe(this,
                                                   &LevelCompleteScreen::GameplayEvents_TallyElementShowed);
}

void LevelCompleteScreen::OnStart()
{
    // Continue stays hidden until the tally has finished, so the player cannot leave halfway
    // through the count.
    if (platform::Object* button = m_continueButton.Get())
        button->SetActive(false);
    const GameManager* manager = GameManager::Existing();
    // Without a game manager the level counts as not completed.
    m_levelCompleted = manager && manager->CheckLevelComplete();
}

void LevelCompleteScreen::GameplayEvents_TallyElementShowed(int price, int tallySize)
{
    if (platform::ui::Text* total = m_tallyText.Get())
        total->GetObject().SetActive(true);
    // Without a label template the price is still added below; just the floating label is left
    // out.
    if (m_tallyTextModel)
    {
        platform::Object* label =
            GetObject().GetEngine().Instantiate(*m_tallyTextModel, m_tallyTextContainer.Get());
        // Labels alternate between two lanes and rise at the tally's pace, so a quick tally's
        // prices never print over each other.
        label->GetTransform().SetLocalPosition(
            glm::vec3(ShopRules::TallyLabelLane(m_labelsShown++), 0.0f, 0.0f));
        // The post-increment above gave this label the old count, so the first label asks for lane
        // 0, the second for lane 1.
        if (TallyText* text = label->GetComponent<TallyText>())
        {
            if (ZendriCore::UIAnimator* animator = text->m_animator.Get())
                animator->SetAnimatorSpeed(
                    ShopRules::TallyLabelSpeed(TallyCorner::TimePerObject(static_cast<size_t>(tallySize))));
            text->SetText("$" + std::to_string(price));
        }
    }
    // The sum grows at once, but the shown total follows after INCREMENT_DELAY.
    m_tallyValue += price;
    StartSequence(DelayedIncrement(price, tallySize));
}

platform::Sequence LevelCompleteScreen::DelayedIncrement(int /*value*/, int tallySize)
{
    // The wait runs separately for each price, so several of these sequences can overlap in a
    // quick tally.
    co_await platform::WaitSeconds{INCREMENT_DELAY};
    if (platform::ui::Text* total = m_tallyText.Get())
    {
        // Shows the sum as it stands after the wait, including prices that arrived meanwhile.
        total->SetText("$" + std::to_string(m_tallyValue));
        // The counter still holds the number of earlier increments here, so a tally of 4 scales
        // the total by 1.0, 1.25, 1.5 and 1.75.
        const float scale = 1.0f + static_cast<float>(m_tallyCounter) / static_cast<float>(tallySize);
        total->GetTransform().SetLocalScale(glm::vec3(scale));
    }
    ++m_tallyCounter;
}

void LevelCompleteScreen::GameplayEvents_TallyFinished()
{
    if (platform::Object* badge = m_superMarketComplete.Get())
        badge->SetActive(m_levelCompleted);
    if (platform::Object* button = m_continueButton.Get())
        button->SetActive(true);
}

void LevelCompleteScreen::ResetGame()
{
    platform::Object* buttonObject = m_continueButton.Get();
    platform::ui::Button* button =
        buttonObject ? buttonObject->GetComponent<platform::ui::Button>() : nullptr;
    if (button)
    {
        // A button that is already disabled means an earlier press is under way, so a second press
        // cannot start another reset.
        if (!button->IsInteractable())
            return;
        button->SetInteractable(false);
    }
    ZendriCore::UIAnimator* blackout = m_blackout.Get();
    // Without its fade the screen still leaves; otherwise continue would never arrive.
    if (blackout && blackout->HasAnimationStateWithName(ANIM_BLACKOUT) &&
        blackout->GetObject().IsActiveInHierarchy())
        blackout->PlayAnimation(ANIM_BLACKOUT,
                                []
                                {
                                    // The callback captures nothing and looks the manager up
                                    // again, so it does not depend on this screen still existing
                                    // when it runs.
                                    if (GameManager* manager = GameManager::Existing())
                                        manager->ResetGame();
                                });
    else if (GameManager* manager = GameManager::Existing())
        manager->ResetGame();
}

void LevelCompleteScreen::Register(platform::TypeRegistry& registry)
{
    auto builder = registry.Component<LevelCompleteScreen>("LevelCompleteScreen");
    builder.Base<UI::Screen>();
    builder.Field("m_continueButton", &LevelCompleteScreen::m_continueButton)
        .Field("m_superMarketComplete", &LevelCompleteScreen::m_superMarketComplete)
        .Field("m_tallyTextModel", &LevelCompleteScreen::m_tallyTextModel)
        .Field("m_tallyTextContainer", &LevelCompleteScreen::m_tallyTextContainer)
        .Field("m_blackout", &LevelCompleteScreen::m_blackout)
        .Field("m_tallyText", &LevelCompleteScreen::m_tallyText)
        .Operation("ResetGame", &LevelCompleteScreen::ResetGame);
}
