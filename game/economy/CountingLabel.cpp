/*
 * Keeps two numbers, the target m_value and the displayed m_followValue; SetValue changes the
 * target and a repeating sequence closes the gap.
 */
#include "game/economy/CountingLabel.h"

#include "game/economy/MoneyFormat.h"
#include "platform/ui/Text.h"

namespace ZendriGameplay
{

void CountingLabel::SetValue(int64_t newValue, bool animate)
{
    // With target 100 and display 60, a new 150 moves the display to 100 and counts on from there.
    // Repeating the current target leaves a running count undisturbed.
    if (!animate)
        m_followValue = newValue;
    else if (newValue != m_value)
        m_followValue = m_value; // a new amount restarts the count from the previous target
    Write(m_followValue);
    m_value = newValue;
}

void CountingLabel::OnEnable()
{
    if (!m_countLoop)
        m_countLoop = StartSequence(CountLoop());
}

void CountingLabel::OnDisable()
{
    StopSequence(m_countLoop);
    // Clearing the id lets the next OnEnable start a fresh loop.
    m_countLoop = {};
}

platform::Sequence CountingLabel::CountLoop()
{
    while (true)
    {
        if (m_value != m_followValue)
        {
            m_followValue = StepToward(m_followValue, m_value, StepDivisor());
            Write(m_followValue);
        }
        co_await platform::WaitSeconds{m_valueDelay};
    }
}

void CountingLabel::WriteTo(platform::ui::Text* label, const std::string& prefix, int64_t amount,
                            const std::string& suffix)
{
    if (label)
        label->SetText(prefix + FormatGrouped(amount) + suffix);
}

} // namespace ZendriGameplay
