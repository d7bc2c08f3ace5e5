/*
 * Places the child rectangles anew on each late update, walking down from the top edge with a
 * running offset. Children that are inactive or have no rectangle take up no room.
 */
#include "kit/VerticalLayoutGroup.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/Registration.h"
#include "platform/ui/RectTransform.h"

namespace ZendriGameplay
{

void VerticalLayoutGroup::Arrange()
{
    float top = -m_paddingTop;
    for (platform::Transform* child : GetTransform().Children())
    {
        platform::Object& row = child->GetObject();
        auto* rect = row.GetComponent<platform::ui::RectTransform>();
        if (!rect || !row.IsActiveSelf())
            continue;
        const glm::vec2 size = rect->RectSize();
        // The size is read before the anchors move and set again after, so that the row keeps its
        // height.
        rect->SetAnchorMin({rect->AnchorMin().x, 1.0f});
        rect->SetAnchorMax({rect->AnchorMax().x, 1.0f});
        rect->SetRectSize(size);
        rect->SetPivot({rect->Pivot().x, 1.0f});
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, top});
        // Down is negative: with padding 10, spacing 5 and rows 40 high, the tops are -10, -55 and
        // -100.
        top -= size.y + m_spacing;
    }
}

void VerticalLayoutGroup::Register(platform::TypeRegistry& registry)
{
    registry.Component<VerticalLayoutGroup>("ZendriGameplay.VerticalLayoutGroup")
        .Field("m_paddingTop", &VerticalLayoutGroup::m_paddingTop)
        .Field("m_spacing", &VerticalLayoutGroup::m_spacing);
}

} // namespace ZendriGameplay
