#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <string>

namespace platform::ui
{
class Text;
}

namespace ZendriGameplay
{

// What the money and resource counters share: a label that counts toward every new amount in small
// steps instead of jumping. Deriving widgets say where the amount is written and how big a step is.
class CountingLabel : public platform::Component
{
public:
    // With animate the display counts toward newValue, starting from the previous target.
    void SetValue(int64_t newValue, bool animate = true);

    float m_valueDelay = 0.03f;
    int64_t m_value = 0;
    int64_t m_followValue = 0;

protected:
    // The loop runs while the widget is live, so a counter hidden mid-count picks up when shown.
    void OnEnable() override;
    void OnDisable() override;

    virtual int64_t StepDivisor() const = 0;
    virtual void Write(int64_t amount) = 0;
    // prefix, the amount grouped by thousands, suffix.
    static void WriteTo(platform::ui::Text* label, const std::string& prefix, int64_t amount,
                        const std::string& suffix);

private:
    platform::Sequence CountLoop();

    platform::SequenceId m_countLoop;
};

} // namespace ZendriGameplay
