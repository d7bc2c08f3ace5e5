#pragma once

#include "platform/data/Binding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui
{

// A control showing one of a list of options; a click opens the list over everything else on the
// canvas, a click on an option chooses it, a click anywhere else closes the list.
class Dropdown : public Selectable, public PointerClickHandler
{
public:
    static void Register(TypeRegistry& registry);

    const std::vector<std::string>& Options() const { return m_options; }
    void SetOptions(std::vector<std::string> options);
    // The chosen position in the options.
    int Value() const { return m_value; }
    // A change runs the bindings and listeners.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void SetCaptionText(Text* text) { m_captionText = text; }
    void AddListener(std::function<void(int)> listener) { m_listeners.push_back(std::move(listener)); }

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(m_list); }
    // The list's object while it is open.
    Object* ListObject() const { return m_list.Get(); }

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RefreshCaption();

    std::vector<std::string> m_options;
    int m_value = 0;
    Ref<Text> m_captionText;
    std::vector<Binding> m_onValueChanged;
    float m_itemHeight = 110.0f;
    float m_fontSize = 44.0f;
    float m_cornerRadius = 24.0f;
    glm::vec4 m_listColour{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 m_itemColour{0.95f, 0.95f, 0.97f, 1.0f};
    glm::vec4 m_chosenItemColour{1.0f, 0.84f, 0.3f, 1.0f};
    glm::vec4 m_itemTextColour{0.2f, 0.22f, 0.3f, 1.0f};
    std::vector<std::function<void(int)>> m_listeners;
    Ref<Object> m_list;
};

} // namespace platform::ui
