/*
 * Keeps a money label in step with the wallet: creation subscribes to the bank's change event and
 * shows the current amount without counting, and each later announcement counts toward the new
 * one.
 */
#include "game/economy/CoinWidget.h"

#include "game/economy/SimpleBank.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

namespace ZendriGameplay
{

void CoinWidget::OnCreate()
{
    SimpleBank::MoneyValueChanged.Subscribe(this, &CoinWidget::HandleMoneyEarned);
    const SimpleBank* bank = SimpleBank::Existing();
    // With no bank yet the label starts at 0; the bank announces its amount when it loads, which
    // the subscription above picks up.
    SetValue(bank ? bank->Money() : 0, false);
}

void CoinWidget::OnDestroy()
{
    SimpleBank::MoneyValueChanged.Unsubscribe(this, &CoinWidget::HandleMoneyEarned);
}

void CoinWidget::HandleMoneyEarned(int64_t newAmmount)
{
    // The event carries the whole balance, not the gain, so it serves directly as the new target.
    SetValue(newAmmount, true);
}

void CoinWidget::Write(int64_t amount)
{
    WriteTo(m_currentMoney.Get(), m_currencyPrefix, amount, m_currencySuffix);
}

void CoinWidget::Register(platform::TypeRegistry& registry)
{
    registry.Component<CoinWidget>("ZendriGameplay.CoinWidget")
        .Field("m_currentMoney", &CoinWidget::m_currentMoney)
        .Field("m_currencySuffix", &CoinWidget::m_currencySuffix)
        .Field("m_currencyPrefix", &CoinWidget::m_currencyPrefix)
        .Field("m_valueInterpSpeed", &CoinWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &CoinWidget::m_valueDelay)
        .Field("m_value", &CoinWidget::m_value)
        .Field("m_followValue", &CoinWidget::m_followValue);
}

} // namespace ZendriGameplay
