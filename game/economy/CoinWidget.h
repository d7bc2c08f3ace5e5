#pragma once

#include "game/economy/CountingLabel.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace platform::ui
{
class Text;
}

namespace ZendriGameplay
{

// Shows the wallet and counts toward every new amount in small steps instead of jumping.
class CoinWidget : public CountingLabel
{
public:
    // Counting steps close this share of the remaining gap.
    static constexpr int64_t STEP_DIVISOR = 4;

    void HandleMoneyEarned(int64_t newAmmount);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_currentMoney;
    std::string m_currencySuffix;
    std::string m_currencyPrefix;
    int m_valueInterpSpeed = 4; // kept for the scene data; the step uses STEP_DIVISOR

protected:
    void OnCreate() override;
    void OnDestroy() override;
    int64_t StepDivisor() const override { return STEP_DIVISOR; }
    void Write(int64_t amount) override;
};

} // namespace ZendriGameplay
