/*
 * Keeps a chosen index into a list of options and, while open, shows those options as temporary
 * objects under the canvas. Show builds a full-canvas blocker holding a panel with an item per
 * option; pressing the blocker hides the list, and clicking an item hides it and then sets the
 * value. Value changes go through SetValueWithoutNotify, which keeps the index in range and
 * updates the caption, while SetValue also runs bindings and listeners.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform::ui
{

namespace
{
// An option of an open list.
class DropdownItem : public Component, public PointerClickHandler
{
public:
    Ref<Dropdown> m_owner;
    int m_index = 0;
    void OnPointerClick(const PointerEventData&) override
    {
        // Hiding destroys this item, so what it knows is read first.
        int index = m_index;
        if (Dropdown* owner = m_owner.Get())
        {
            // The list closes before the value changes, so bindings and listeners run with it
            // already gone.
            owner->Hide();
            owner->SetValue(index);
        }
    }
};

// The transparent layer under an open list that closes it when pressed.
class DropdownBlocker : public Component, public PointerPressHandler
{
public:
    Ref<Dropdown> m_owner;
    void OnPointerPress(const PointerEventData&) override
    {
        if (Dropdown* owner = m_owner.Get())
            owner->Hide();
    }
};

// The gap separates control and panel; the padding lies inside the panel, around the items.
constexpr float LIST_GAP = 10.0f;
constexpr float LIST_PADDING = 10.0f;
} // namespace

void Dropdown::Register(TypeRegistry& registry)
{
    auto builder = registry.Component<Dropdown>("Dropdown");
    builder.Base<Selectable>();
    builder.Field("m_options", &Dropdown::m_options)
        .Field("m_value", &Dropdown::m_value)
        .Field("m_captionText", &Dropdown::m_captionText)
        .Field("m_onValueChanged", &Dropdown::m_onValueChanged)
        .Field("m_itemHeight", &Dropdown::m_itemHeight)
        .Field("m_fontSize", &Dropdown::m_fontSize)
        .Field("m_cornerRadius", &Dropdown::m_cornerRadius)
        .Field("m_listColour", &Dropdown::m_listColour)
        .Field("m_itemColour", &Dropdown::m_itemColour)
        .Field("m_chosenItemColour", &Dropdown::m_chosenItemColour)
        .Field("m_itemTextColour", &Dropdown::m_itemTextColour)
        .Operation("SetValue", &Dropdown::SetValue)
        .Operation("Show", &Dropdown::Show)
        .Operation("Hide", &Dropdown::Hide);
}

void Dropdown::SetOptions(std::vector<std::string> options)
{
    m_options = std::move(options);
    // The old index may lie past the end of the new options: 4 becomes 2 when three are left.
    // Listeners aren't told.
    SetValueWithoutNotify(m_value);
}

void Dropdown::SetValueWithoutNotify(int value)
{
    // The empty case is split off because std::clamp needs an upper bound no lower than 0.
    // RefreshCaption indexes the options with this result unchecked.
    m_value = m_options.empty() ? 0 : std::clamp(value, 0, int(m_options.size()) - 1);
    RefreshCaption();
}

void Dropdown::SetValue(int value)
{
    int before = m_value;
    SetValueWithoutNotify(value);
    // Compared after clamping, so asking for 9 while on the last option counts as no change.
    if (m_value == before)
        return;
    // Iterating over copies keeps the loops valid when a callback adds or removes entries.
    auto bindings = m_onValueChanged;
    auto listeners = m_listeners;
    InvokeAll(bindings);
    for (auto& listener : listeners)
        listener(m_value);
}

void Dropdown::RefreshCaption()
{
    if (Text* caption = m_captionText.Get())
        caption->SetText(m_options.empty() ? std::string() : m_options[size_t(m_value)]);
}

void Dropdown::OnStart()
{
    // The registered fields can hold an index out of range; this corrects it and fills the caption
    // without notifying.
    SetValueWithoutNotify(m_value);
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    // The list hangs under the canvas, not under this control, so it has to be closed explicitly.
    Hide();
}

void Dropdown::OnDestroy()
{
    Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&)
{
    if (!IsInteractable())
        return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Hide()
{
    // With no list alive this does nothing, so repeated calls from disabling and destroying do no
    // harm.
    if (Object* list = m_list.Get())
        Engine::Current().DestroyImmediate(list);
    m_list.Reset();
}

void Dropdown::Show()
{
    const RectTransform& own = RequireRect(GetObject());
    Canvas* canvas = own.GetCanvas();
    if (IsExpanded() || !canvas || m_options.empty())
        return;
    Engine& engine = Engine::Current();
    // Last child of the canvas, so that it is drawn over, and pressed before, everything else.
    Object* list = engine.CreateObject(GetName() + " List", &canvas->GetTransform());
    m_list = list;
    RequireRect(*list).Stretch();
    Image* blocker = list->AddComponent<Image>();
    blocker->SetColour(glm::vec4(0.0f, 0.0f, 0.0f, 0.25f));
    list->AddComponent<DropdownBlocker>()->m_owner = this;

    Rect bounds = own.GetPlacement().CanvasBounds();
    // Five options of height 80 give 5 * 80 + 2 * 10 = 420.
    float height = float(m_options.size()) * m_itemHeight + 2.0f * LIST_PADDING;
    Object* panel = engine.CreateObject("Panel", &list->GetTransform());
    RectTransform& panelRect = RequireRect(*panel);
    panelRect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    panelRect.SetSizeDelta(glm::vec2(bounds.Size().x, height));
    // Below the control, or above it when the canvas has no room underneath.
    bool below = bounds.m_min.y - LIST_GAP - height >= 0.0f;
    // The pivot is the panel edge facing the control. With height 420 and the control's bottom at
    // 500, 500 - 10 - 420 = 70, so the panel hangs down from 490; with the bottom at 400 the
    // result is -30 and it stands above instead.
    panelRect.SetPivot(glm::vec2(0.0f, below ? 1.0f : 0.0f));
    panelRect.SetCanvasPosition(
        glm::vec2(bounds.m_min.x, below ? bounds.m_min.y - LIST_GAP : bounds.m_max.y + LIST_GAP));
    Image* panelImage = panel->AddComponent<Image>();
    panelImage->SetColour(m_listColour);
    panelImage->SetCornerRadius(m_cornerRadius);
    panelImage->SetShadow(glm::vec2(0.0f, -10.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.25f));

    for (size_t i = 0; i < m_options.size(); ++i)
    {
        Object* item = engine.CreateObject("Item " + std::to_string(i), &panel->GetTransform());
        RectTransform& itemRect = RequireRect(*item);
        itemRect.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f));
        itemRect.SetPivot(glm::vec2(0.5f, 1.0f));
        itemRect.SetSizeDelta(glm::vec2(-2.0f * LIST_PADDING, m_itemHeight - 6.0f));
        // Each row is m_itemHeight tall, with 3 units left free above and below its item. At
        // height 80 the first item spans -13 to -87 from the panel's top and the second starts at
        // -93.
        itemRect.SetAnchoredPosition(glm::vec2(0.0f, -LIST_PADDING - float(i) * m_itemHeight - 3.0f));
        Image* background = item->AddComponent<Image>();
        background->SetColour(int(i) == m_value ? m_chosenItemColour : m_itemColour);
        // Less the padding, the item's corners follow the panel's: 24 gives 14, and anything under
        // 10 gives square corners.
        background->SetCornerRadius(std::max(0.0f, m_cornerRadius - LIST_PADDING));
        DropdownItem* handler = item->AddComponent<DropdownItem>();
        handler->m_owner = this;
        handler->m_index = int(i);

        Object* label = engine.CreateObject("Text", &item->GetTransform());
        RequireRect(*label).Stretch(glm::vec4(28.0f, 0.0f, 28.0f, 0.0f));
        Text* text = label->AddComponent<Text>();
        text->SetText(m_options[i]);
        text->SetFontSize(m_fontSize);
        text->SetAlignment(Text::Alignment::MIDDLE_LEFT);
        text->SetColour(m_itemTextColour);
        // The click handler sits on the item, so the label must not take the pointer itself.
        text->SetRaycastTarget(false);
    }
}

} // namespace platform::ui
