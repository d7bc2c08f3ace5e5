/*
 * Shows the SDK's information pop-up through the base class and lets the caller replace its body
 * text.
 */
#include "sdk/PopUpInfo.h"

#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

namespace ZendriCore
{

// An empty bodyText keeps the template's own text. A pop-up without a body component is still
// returned, with the text ignored; null means that ShowPopup failed.
PopUpInfo* PopUpInfo::Show(Callback closedCallback, const std::string& bodyText)
{
    PopUpInfo* popUp = ShowPopup<PopUpInfo>(TEMPLATE, std::move(closedCallback));
    if (popUp && !bodyText.empty())
        if (platform::ui::Text* body = popUp->m_body.Get())
            body->SetText(bodyText);
    return popUp;
}

std::string PopUpInfo::Body() const
{
    const platform::ui::Text* body = m_body.Get();
    return body ? body->GetText() : std::string();
}

void PopUpInfo::Register(platform::TypeRegistry& registry)
{
    registry.Component<PopUpInfo>("ZendriCore.PopUpInfo")
        .Field("m_title", &PopUpInfo::m_title)
        .Field("m_body", &PopUpInfo::m_body)
        .Base<PopUpBase>();
}

} // namespace ZendriCore
