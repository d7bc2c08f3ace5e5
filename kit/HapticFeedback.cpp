/*
 * Turns each generator call into a HapticsDevice request made of an operation name and an id; no
 * record is kept here of which generators were instantiated, prepared or released.
 */
#include "kit/HapticFeedback.h"

#include "kit/HapticsDevice.h"

namespace ZendriGameplay
{

void HapticFeedback::Trigger()
{
    _triggerFeedbackGenerator(m_id);
}

void HapticFeedback::_instantiateFeedbackGenerator(int32_t id)
{
    HapticsDevice::Request("instantiate", id);
}

void HapticFeedback::_prepareFeedbackGenerator(int32_t id)
{
    HapticsDevice::Request("prepare", id);
}

void HapticFeedback::_triggerFeedbackGenerator(int32_t id)
{
    HapticsDevice::Request("trigger", id);
}

void HapticFeedback::_releaseFeedbackGenerator(int32_t id)
{
    HapticsDevice::Request("release", id);
}

} // namespace ZendriGameplay
