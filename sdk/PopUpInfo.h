#pragma once

#include "platform/core/Ref.h"
#include "sdk/PopUpBase.h"

#include <string>

namespace platform::ui
{
class Text;
}

namespace ZendriCore
{

// The SDK's own information pop-up: a title, a body and a close button.
class PopUpInfo : public PopUpBase
{
public:
    static constexpr const char* TEMPLATE = "SDK/PopUpInfo";

    // Shown on the SDK's canvas; a non-empty bodyText replaces the template's body. Absent when the
    // canvas or the template is missing.
    static PopUpInfo* Show(Callback closedCallback, const std::string& bodyText);

    std::string Body() const;

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_title;
    platform::Ref<platform::ui::Text> m_body;
};

} // namespace ZendriCore
