#pragma once

#include "platform/core/Object.h"
#include "platform/data/TypeRegistry.h"

#include <vector>

namespace platform
{

// A call written in data: target object, component type, operation and its argument. Buttons,
// countdown actions, clip events and trigger actions are wired with these.
struct Binding
{
    Ref<Object> m_target;
    const TypeInfo* m_type = nullptr;
    const OperationInfo* m_operation = nullptr;
    Argument m_argument;

    bool IsSet() const { return m_operation != nullptr; }
    // Calls the operation on the first component of the type on the target; does nothing when the
    // target is gone or carries no such component.
    void Invoke() const;
};

void InvokeAll(const std::vector<Binding>& bindings);

} // namespace platform
