#include "game/economy/WhileYouWereAwayPopUp.h"

#include "game/economy/MoneyFormat.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

platform::Event<int> WhileYouWereAwayPopUp::EarningsCollected;

void WhileYouWereAwayPopUp::Configure(int time)
{
    const int64_t minutes = std::max(time, 0) / 60;
    const int64_t level = UpgradeManager::Instance()->GetLevel(UpgradeManager::Type::EARNINGS);
    const int64_t amount = level * minutes * GameManager::OFFLINE_EARNINGS_PER_MINUTE;
    m_amount = static_cast<int>(std::clamp<int64_t>(amount, 0, std::numeric_limits<int>::max()));
    if (platform::ui::Text* label = m_amountUI.Get())
        label->SetText("$" + ZendriGameplay::FormatGrouped(m_amount));
}

void WhileYouWereAwayPopUp::OnCollectPressed()
{
    // The button stays live during the outro; a second tap must not pay again.
    if (m_collected)
        return;
    m_collected = true;
    ZendriGameplay::SimpleBank::Instance()->AddMoney(m_amount);
    EarningsCollected.Send(m_amount);
    Close();
}

void WhileYouWereAwayPopUp::Register(platform::TypeRegistry& registry)
{
    registry.Component<WhileYouWereAwayPopUp>("WhileYouWereAwayPopUp")
        .Field("m_amountUI", &WhileYouWereAwayPopUp::m_amountUI)
        .Field("m_amount", &WhileYouWereAwayPopUp::m_amount)
        .Operation("Configure", &WhileYouWereAwayPopUp::Configure)
        .Operation("OnCollectPressed", &WhileYouWereAwayPopUp::OnCollectPressed)
        .Base<ZendriCore::PopUpBase>();
}
