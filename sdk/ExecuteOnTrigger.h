#pragma once

#include "platform/data/Binding.h"
#include "sdk/BaseBehaviour.h"

#include <vector>

namespace ZendriCore
{

// Fires its actions, in list order, whenever any collider enters its object's trigger volume; what
// entered does not matter.
class ExecuteOnTrigger : public BaseBehaviour
{
public:
    static void Register(platform::TypeRegistry& registry);

    std::vector<platform::Binding> m_events;

protected:
    void OnTriggerEnter(platform::Collider& other) override;
};

} // namespace ZendriCore
