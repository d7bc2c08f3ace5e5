/*
 * Holds the wallet's balance in memory and mirrors it to the store. Init loads and announces it,
 * and additions, overrides and purchases all pass through SetMoney.
 */
#include "game/economy/SimpleBank.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/SaturatingMath.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

platform::Event<int64_t> SimpleBank::MoneyValueChanged;

void SimpleBank::Init()
{
    // Starts at 0 without a save; a stored amount beyond MAX_MONEY either way is brought to that
    // limit.
    m_money = KeyValueStoreExtension::GetLongInRange(PREFS_BANK, 0, -economy::MAX_MONEY, economy::MAX_MONEY);
    SendMoneyValueChanged(m_money);
}

void SimpleBank::AddMoney(int64_t money)
{
    SetMoney(AddSaturated(m_money, money));
}

void SimpleBank::OverrideMoney(int64_t money)
{
    SetMoney(money);
}

bool SimpleBank::Purchase(int64_t cost)
{
    if (m_money < cost)
        return false;
    SetMoney(SubtractSaturated(m_money, cost));
    return true;
}

void SimpleBank::SetMoney(int64_t money)
{
    // The balance is set and saved before the event, so listeners calling Money() see the new
    // amount.
    m_money = money;
    KeyValueStoreExtension::SetLong(PREFS_BANK, m_money);
    SendMoneyValueChanged(m_money);
}

void SimpleBank::Register(platform::TypeRegistry& registry)
{
    registry.Component<SimpleBank>("ZendriGameplay.SimpleBank");
}

} // namespace ZendriGameplay
