#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace ZendriCore
{

// Base of the SDK's components.
class BaseBehaviour : public platform::Component
{
protected:
    // Cancels every remote-image request this component still has pending.
    void OnDestroy() override;

    // Cancel keys of remote-image requests started by this component and still pending.
    std::vector<std::string> m_imageRequests;
};

} // namespace ZendriCore
