#include "game/flow/LevelCompleteScreen.h"

#include "game/economy/ResourcesManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/shop/ShopRules.h"
#include "game/shop/Tally.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/UIAnimator.h"

#include <algorithm>
#include <string>

void LevelCompleteScreen::OnCreate()
{
    m_levelCompleted = false;
    GameplayEvents::TallyFinished.Subscribe(this, &LevelCompleteScreen::GameplayEvents_TallyFinished);
    GameplayEvents::TallyElementShowed.Subscribe(this,
                                                 &LevelCompleteScreen::GameplayEvents_TallyElementShowed);
    if (platform::Object* badge = m_superMarketComplete.Get())
        badge->SetActive(false);
    if (platform::Object* miss = m_missBadge.Get())
        miss->SetActive(false);
    if (platform::Object* hint = m_emptyTripHint.Get())
        hint->SetActive(false);
}

void LevelCompleteScreen::OnDestroy()
{
    GameplayEvents::TallyFinished.Unsubscribe(this, &LevelCompleteScreen::GameplayEvents_TallyFinished);
    GameplayEvents::TallyElementShowed.Unsubscribe(this,
                                                   &LevelCompleteScreen::GameplayEvents_TallyElementShowed);
}

void LevelCompleteScreen::OnStart()
{
    if (platform::Object* button = m_continueButton.Get())
        button->SetActive(false);
    const GameManager* manager = GameManager::Existing();
    m_levelCompleted = manager && manager->CheckLevelComplete();
    if (auto* resources = ZendriGameplay::ResourcesManager::Existing())
    {
        m_progress = resources->GetResource(GameManager::RESOURCE_SHOP_PROGRESS);
        // This trip's earnings are not banked yet; the rest of the progress came from earlier trips.
        m_kept =
            std::max<int64_t>(0, m_progress - resources->GetResource(GameManager::RESOURCE_CURRENT_SHOPPING));
    }
    m_target = manager ? manager->LevelTargetValue() : 0;
}

void LevelCompleteScreen::GameplayEvents_TallyElementShowed(int price, int tallySize)
{
    if (platform::ui::Text* total = m_tallyText.Get())
        total->GetObject().SetActive(true);
    if (m_tallyTextModel)
    {
        platform::Object* label =
            GetObject().GetEngine().Instantiate(*m_tallyTextModel, m_tallyTextContainer.Get());
        // Labels alternate between two lanes and rise at the tally's pace, so a quick tally's
        // prices never print over each other.
        label->GetTransform().SetLocalPosition(
            glm::vec3(ShopRules::TallyLabelLane(m_labelsShown++), 0.0f, 0.0f));
        if (TallyText* text = label->GetComponent<TallyText>())
        {
            if (ZendriCore::UIAnimator* animator = text->m_animator.Get())
                animator->SetAnimatorSpeed(
                    ShopRules::TallyLabelSpeed(TallyCorner::TimePerObject(static_cast<size_t>(tallySize))));
            text->SetText("$" + std::to_string(price));
        }
    }
    m_tallyValue += price;
    ++m_itemsTallied;
    StartSequence(DelayedIncrement(price, tallySize));
}

platform::Sequence LevelCompleteScreen::DelayedIncrement(int /*value*/, int tallySize)
{
    co_await platform::WaitSeconds{INCREMENT_DELAY};
    if (platform::ui::Text* total = m_tallyText.Get())
    {
        total->SetText("$" + std::to_string(m_tallyValue));
        const float scale = 1.0f + static_cast<float>(m_tallyCounter) / static_cast<float>(tallySize);
        total->GetTransform().SetLocalScale(glm::vec3(scale));
    }
    ++m_tallyCounter;
}

void LevelCompleteScreen::GameplayEvents_TallyFinished()
{
    m_tallyFinished = true;
}

void LevelCompleteScreen::OnUpdate(float /*deltaTime*/)
{
    if (!m_tallyFinished)
        return;
    // The result comes once the last price has floated away; continue once the truck has been seen
    // leaving.
    if (!m_resultShown && !LabelsFloating())
        ShowResult();
    if (m_resultShown && !m_continueShown)
    {
        const GameManager* manager = GameManager::Existing();
        if (!manager || manager->EndSequenceShown())
        {
            m_continueShown = true;
            if (platform::Object* button = m_continueButton.Get())
                button->SetActive(true);
        }
    }
}

bool LevelCompleteScreen::LabelsFloating() const
{
    const platform::Transform* container = m_tallyTextContainer.Get();
    if (!container)
        return false;
    for (const platform::Transform* label : container->Children())
        if (!label->GetObject().IsDestroyed())
            return true;
    return false;
}

void LevelCompleteScreen::ShowResult()
{
    m_resultShown = true;
    if (m_itemsTallied == 0)
    {
        // Nothing was delivered: the total still says so, with what to do next time.
        if (platform::ui::Text* total = m_tallyText.Get())
        {
            total->SetText("$0");
            total->GetObject().SetActive(true);
        }
        if (platform::Object* hint = m_emptyTripHint.Get())
            hint->SetActive(true);
    }
    if (platform::Object* badge = m_superMarketComplete.Get())
        badge->SetActive(m_levelCompleted);
    if (!m_levelCompleted)
        ShowMiss();
    GameplayEvents::SendTripResultShownEvent(m_levelCompleted);
}

void LevelCompleteScreen::ShowMiss()
{
    platform::Object* miss = m_missBadge.Get();
    if (!miss)
        return;
    miss->SetActive(true);
    if (platform::ui::Text* title = m_missTitle.Get())
        title->SetText(ShopRules::IsNearMiss(m_progress, m_target) ? NEAR_MISS_TITLE : MISS_TITLE);
    if (platform::ui::Text* detail = m_missDetail.Get())
        detail->SetText("$" + std::to_string(ShopRules::AmountToGo(m_progress, m_target)) + " TO GO");
    if (platform::ui::Image* progress = m_missProgress.Get())
        progress->SetFillAmount(ShopRules::BarShare(m_progress, m_target));
    if (platform::ui::Image* kept = m_missKept.Get())
        kept->SetFillAmount(ShopRules::BarShare(m_kept, m_target));
}

void LevelCompleteScreen::ResetGame()
{
    platform::Object* buttonObject = m_continueButton.Get();
    platform::ui::Button* button =
        buttonObject ? buttonObject->GetComponent<platform::ui::Button>() : nullptr;
    if (button)
    {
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
        .Field("m_missBadge", &LevelCompleteScreen::m_missBadge)
        .Field("m_missTitle", &LevelCompleteScreen::m_missTitle)
        .Field("m_missDetail", &LevelCompleteScreen::m_missDetail)
        .Field("m_missProgress", &LevelCompleteScreen::m_missProgress)
        .Field("m_missKept", &LevelCompleteScreen::m_missKept)
        .Field("m_emptyTripHint", &LevelCompleteScreen::m_emptyTripHint)
        .Operation("ResetGame", &LevelCompleteScreen::ResetGame);
}
