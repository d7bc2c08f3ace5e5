#pragma once

#include "platform/core/Event.h"
#include "sdk/SceneSingleton.h"

#include <cstdint>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// The wallet: one persistent amount of money that upgrades are bought with. Every change is
// written to the store at once and announced.
class SimpleBank : public ZendriCore::SceneSingleton<SimpleBank>
{
public:
    using LongDelegate = platform::Delegate<int64_t>;

    static constexpr const char* PREFS_BANK = "Bank";

    // The new amount after every change, and once at load.
    static platform::Event<int64_t> MoneyValueChanged;

    void Init() override;

    int64_t Money() const { return m_money; }
    void AddMoney(int64_t money);
    void OverrideMoney(int64_t money);
    // False, and nothing changes, when the wallet holds less than cost.
    bool Purchase(int64_t cost);
    bool CanAfford(int64_t cost) const { return m_money >= cost; }

    static void SendMoneyValueChanged(int64_t newValue) { MoneyValueChanged.Send(newValue); }
    static void Register(platform::TypeRegistry& registry);

private:
    void SetMoney(int64_t money);

    int64_t m_money = 0;
};

} // namespace ZendriGameplay
