#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cfloat>
#include <glm/glm.hpp>
#include <string>

namespace platform
{
class TypeRegistry;
class Transform;
namespace ui
{
class Canvas;
class Text;
} // namespace ui
} // namespace platform

// A screen label pinned to a point in the world (the money pop-up over the truck).
class UnitHUD : public platform::Component
{
public:
    static constexpr const char* ANIM_DISAPPEAR = "Disappear";

    void Init(platform::Transform* target, const std::string& name, bool isEnabled);
    const std::string& GetName() const { return m_name; }
    // Both bound to the label's animation in its template.
    void FadeOut();
    void DeleteSelf();

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::Transform> m_target;
    platform::Ref<platform::ui::Text> m_nameText;
    platform::Ref<platform::ui::Canvas> m_canvas;
    std::string m_name;
    glm::vec2 m_offscreenPos{FLT_MAX, FLT_MAX};

protected:
    void OnStart() override;
    void OnLateUpdate(float deltaTime) override;
};
