/*
 * Ties a shop button to the upgrade levels and the wallet. Every money announcement reruns
 * UpdateUI, which derives price, labels, button state and hints from the current level and
 * balance. A press prices the upgrade again, pays, raises the level and refreshes, then records
 * that this type's button was pressed.
 */
#include "game/economy/UpgradeButton.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/SimpleBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using ZendriGameplay::KeyValueStoreExtension;
using ZendriGameplay::SimpleBank;

namespace
{
// Accepts a null object, and leaves one already in the wanted state untouched.
void SetShown(platform::Object* object, bool shown)
{
    if (object && object->IsActiveSelf() != shown)
        object->SetActive(shown);
}
} // namespace

void UpgradeButton::OnCreate()
{
    SimpleBank::MoneyValueChanged.Subscribe(this, &UpgradeButton::SimpleBank_MoneyValueChanged);
    UpdateUI();
}

void UpgradeButton::OnDestroy()
{
    SimpleBank::MoneyValueChanged.Unsubscribe(this, &UpgradeButton::SimpleBank_MoneyValueChanged);
}

void UpgradeButton::SimpleBank_MoneyValueChanged(int64_t)
{
    UpdateUI();
}

// The result is a key in the save, so changing one of these texts would orphan flags already
// stored.
std::string UpgradeButton::CompletedKey(UpgradeManager::Type type)
{
    switch (type)
    {
    case UpgradeManager::Type::CROWD:
        return std::string("CROWD") + COMPLETED;
    case UpgradeManager::Type::TIME:
        return std::string("TIME") + COMPLETED;
    case UpgradeManager::Type::EARNINGS:
        return std::string("EARNINGS") + COMPLETED;
    }
    // A value outside the enumeration uses its number: 7 gives "7completed".
    return std::to_string(static_cast<int>(type)) + COMPLETED;
}

void UpgradeButton::UpdateUI()
{
    const UpgradeManager* upgrades = UpgradeManager::Existing();
    const SimpleBank* bank = SimpleBank::Existing();
    // Without both managers nothing can be priced, so the display stays as it was.
    if (!upgrades || !bank)
        return;
    const int level = upgrades->GetLevel(m_type);
    m_upgradeCost = upgrades->GetCost(level, m_type);
    // At the largest crowd a purchase would raise nothing, so it is not offered.
    const bool available = upgrades->CanUpgrade(m_type);

    if (platform::ui::Text* cost = m_cost.Get())
        cost->SetText(available ? "$" + std::to_string(m_upgradeCost) : std::string("MAX"));
    if (platform::ui::Text* label = m_level.Get())
    {
        // Earnings show their rate instead of the level: level 4 reads "$12 / MIN".
        if (m_type == UpgradeManager::Type::EARNINGS)
            label->SetText("$" + std::to_string(economy::OfflineEarningsPerMinute(level)) + " / MIN");
        else
            label->SetText("LEVEL " + std::to_string(level));
    }

    const bool affordable = available && bank->Money() >= m_upgradeCost;
    SetInteractable(affordable);
    SetShown(m_upgradeFTUE.Get(), affordable);
    // Shown only until the first press of a button of this type, as the flag is shared by type.
    SetShown(m_upgradeFTUEBloker.Get(),
             affordable && !KeyValueStoreExtension::GetBool(CompletedKey(m_type), false));
}

void UpgradeButton::OnPressed()
{
    // Priced afresh: another button of the same type may have raised the level since the last refresh.
    UpgradeManager* upgrades = UpgradeManager::Existing();
    SimpleBank* bank = SimpleBank::Existing();
    if (!upgrades || !bank)
        return;
    m_upgradeCost = upgrades->GetCost(upgrades->GetLevel(m_type), m_type);
    // The price leaves the wallet and the level rises in one commit.
    platform::KeyValueStore::Transaction transaction(GetObject().GetEngine().Store());
    // CanUpgrade is asked first, so no money is spent at the highest level.
    if (upgrades->CanUpgrade(m_type) && bank->Purchase(m_upgradeCost))
    {
        // Purchase has already announced the new balance, and that refresh still saw the old
        // level. The second refresh shows the new level and its price.
        upgrades->Upgrade(m_type);
        UpdateUI();
    }
    else
    {
        SetInteractable(false);
    }
    // The flag is set whether or not the purchase went through, and while the transaction is still
    // open.
    KeyValueStoreExtension::SetBool(CompletedKey(m_type), true);
    // The refreshes above ran before the flag was set and may have shown this object, so it is
    // hidden explicitly.
    SetShown(m_upgradeFTUEBloker.Get(), false);
}

void UpgradeButton::SetInteractable(bool interactable)
{
    if (platform::ui::Button* button = m_button.Get())
        button->SetInteractable(interactable);
}

void UpgradeButton::Register(platform::TypeRegistry& registry)
{
    registry.Component<UpgradeButton>("UpgradeButton")
        .Field("m_level", &UpgradeButton::m_level)
        .Field("m_cost", &UpgradeButton::m_cost)
        .Field("m_type", &UpgradeButton::m_type)
        .Field("m_button", &UpgradeButton::m_button)
        .Field("m_upgradeFTUE", &UpgradeButton::m_upgradeFTUE)
        .Field("m_upgradeFTUEBloker", &UpgradeButton::m_upgradeFTUEBloker)
        .Operation("OnPressed", &UpgradeButton::OnPressed);
}
