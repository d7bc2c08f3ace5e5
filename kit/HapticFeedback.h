#pragma once

#include <cstdint>

namespace ZendriGameplay
{

// One native feedback generator of the device, named by its id.
class HapticFeedback
{
public:
    explicit HapticFeedback(int32_t id = 0) : m_id(id) {}

    void Trigger();

    static void _instantiateFeedbackGenerator(int32_t id);
    // Readies the generator so that the next trigger has no delay.
    static void _prepareFeedbackGenerator(int32_t id);
    static void _triggerFeedbackGenerator(int32_t id);
    static void _releaseFeedbackGenerator(int32_t id);

    int32_t m_id = 0;
};

} // namespace ZendriGameplay
