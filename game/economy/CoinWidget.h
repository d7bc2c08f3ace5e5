#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <string>

namespace platform
{
class TypeRegistry;
namespace ui
{
class Text;
}
} // namespace platform

namespace ZendriGameplay
{

// Shows the wallet and counts toward every new amount in small steps instead of jumping.
class CoinWidget : public platform::Component
{
public:
    // Counting steps close this share of the remaining gap.
    static constexpr int64_t STEP_DIVISOR = 4;

    void HandleMoneyEarned(int64_t newAmmount);
    // With animate the display counts toward newValue, starting from the previous target.
    void SetValue(int64_t newValue, bool animate = true);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_currentMoney;
    std::string m_currencySuffix;
    std::string m_currencyPrefix;
    int m_valueInterpSpeed = 4; // kept for the scene data; the step uses STEP_DIVISOR
    float m_valueDelay = 0.03f;
    int64_t m_value = 0;
    int64_t m_followValue = 0;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Sequence CountLoop();
    void Write(int64_t amount);

    platform::SequenceId m_countLoop;
};

} // namespace ZendriGameplay
