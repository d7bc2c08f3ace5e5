#include "game/economy/CoinWidget.h"

#include "game/economy/MoneyFormat.h"
#include "game/economy/SimpleBank.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

namespace ZendriGameplay
{

void CoinWidget::OnCreate()
{
    SimpleBank::MoneyValueChanged.Subscribe(this, &CoinWidget::HandleMoneyEarned);
    SetValue(SimpleBank::Instance()->Money(), false);
}

// The loop runs while the widget is live, so a counter hidden mid-count picks up again when shown.
void CoinWidget::OnEnable()
{
    if (!m_countLoop)
        m_countLoop = StartSequence(CountLoop());
}

void CoinWidget::OnDisable()
{
    StopSequence(m_countLoop);
    m_countLoop = {};
}

void CoinWidget::OnDestroy()
{
    SimpleBank::MoneyValueChanged.Unsubscribe(this, &CoinWidget::HandleMoneyEarned);
}

void CoinWidget::HandleMoneyEarned(int64_t newAmmount)
{
    SetValue(newAmmount, true);
}

void CoinWidget::SetValue(int64_t newValue, bool animate)
{
    if (!animate)
        m_followValue = newValue;
    else if (newValue != m_value)
        m_followValue = m_value; // a new amount restarts the count from the previous target
    Write(m_followValue);
    m_value = newValue;
}

platform::Sequence CoinWidget::CountLoop()
{
    while (true)
    {
        if (m_value != m_followValue)
        {
            m_followValue = StepToward(m_followValue, m_value, STEP_DIVISOR);
            Write(m_followValue);
        }
        co_await platform::WaitSeconds{m_valueDelay};
    }
}

void CoinWidget::Write(int64_t amount)
{
    if (platform::ui::Text* label = m_currentMoney.Get())
        label->SetText(m_currencyPrefix + FormatGrouped(amount) + m_currencySuffix);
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
