/*
 * Works out what the time away has earned, shows it and pays it once on collect. Configure comes
 * first, because OnCollectPressed pays whatever amount it stored and calculates nothing itself.
 * The payment goes to the bank and is then announced through EarningsCollected.
 */
#include "game/economy/WhileYouWereAwayPopUp.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/MoneyFormat.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

platform::Event<int> WhileYouWereAwayPopUp::EarningsCollected;

void WhileYouWereAwayPopUp::Configure(int time)
{
    const UpgradeManager* upgrades = UpgradeManager::Existing();
    // Without an upgrade manager the earnings level counts as 1, the level a new save starts at.
    m_amount =
        economy::OfflineEarnings(upgrades ? upgrades->GetLevel(UpgradeManager::Type::EARNINGS) : 1, time);
    // Only the display depends on the label; without one the amount still stands and can be
    // collected.
    if (platform::ui::Text* label = m_amountUI.Get())
        label->SetText("$" + ZendriGameplay::FormatGrouped(m_amount));
}

void WhileYouWereAwayPopUp::OnCollectPressed()
{
    // The button stays live during the outro; a second tap must not pay again.
    if (m_collected)
        return;
    m_collected = true;
    if (ZendriGameplay::SimpleBank* bank = ZendriGameplay::SimpleBank::Existing())
        bank->AddMoney(m_amount);
    // Sent after the bank has been called, and also when there is no bank.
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
