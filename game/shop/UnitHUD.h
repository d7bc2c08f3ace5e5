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

// A screen label pinned to a point in the world (the money pop-up over the truck). Labels pinned to
// one point stack: each newer one pushes the older ones up a row, and the oldest goes early when the
// stack is full, so quick deliveries never print over each other. A label keeps inside its parent's
// rectangle (the in-game screen keeps its top band for the HUD): lower when its point is too near the
// top for the label's rise (m_riseAbove), and an older label pushed out of the top goes early.
class UnitHUD : public platform::Component
{
public:
    static constexpr const char* ANIM_DISAPPEAR = "Disappear";
    // Canvas units between two rows of the stack: the label's height and a little air.
    static constexpr float STACK_SPACING = 120.0f;
    // Labels of one point alive at once; a fast crowd's stream of pop-ups keeps the newest.
    static constexpr int MAX_STACKED = 3;
    // Rate (per second) at which a pushed label eases up to its row.
    static constexpr float STACK_EASE_RATE = 30.0f;

    void Init(platform::Transform* target, const std::string& name, bool isEnabled);
    const std::string& GetName() const { return m_name; }
    // Both bound to the label's animation in its template.
    void FadeOut();
    void DeleteSelf();
    // Makes room under root for a new label pinned to target: the labels already there move up a
    // row, and the oldest go while MAX_STACKED would be exceeded.
    static void PushUpStack(platform::Transform& root, const platform::Transform* target);
    int StackRow() const { return m_stackRow; }

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::Transform> m_target;
    platform::Ref<platform::ui::Text> m_nameText;
    platform::Ref<platform::ui::Canvas> m_canvas;
    std::string m_name;
    glm::vec2 m_offscreenPos{FLT_MAX, FLT_MAX};
    float m_riseAbove = 0.0f; // canvas units the label's animation lifts its text above its place

protected:
    void OnStart() override;
    void OnLateUpdate(float deltaTime) override;

private:
    int m_stackRow = 0;         // newer labels of the same point alive above this one
    float m_stackOffset = 0.0f; // canvas units, easing toward the row's height
};
