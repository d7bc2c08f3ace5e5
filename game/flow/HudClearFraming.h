#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

namespace platform
{
class Transform;
class TypeRegistry;
namespace ui
{
class RectTransform;
}
} // namespace platform

class DeliveryZone;

// Keeps the truck and its zone clear of the in-game HUD. While the in-game camera would show any of
// them under the band at the top of the screen, it aims further ahead, just enough (up to
// m_maxLookAhead) for all of them to show below the band; the aim eases there and back over about
// m_smoothTime. Sits on the in-game screen beside the HUD it keeps clear; the camera's own aim is
// given back when the screen goes.
class HudClearFraming : public platform::Component
{
public:
    // Where the camera stands and how it sees, for working out where points show.
    struct View
    {
        glm::vec3 m_position{0.0f};
        glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float m_fieldOfView = 60.0f; // vertical, degrees
        float m_aspect = 9.0f / 16.0f;
    };
    // Viewport position (0..1 across the view; z the distance in front) of a world point.
    static glm::vec3 ViewportPoint(const View& view, const glm::vec3& world);
    // Whether any of the points shows (inside the view's sides, below its top) above bandBottom.
    static bool UnderBand(const View& view, std::span<const glm::vec3> points, float bandBottom);

    float LookAhead() const { return m_lookAhead; }

    static void Register(platform::TypeRegistry& registry);

    // The HUD's elements; the band ends under the lowest of them.
    std::vector<platform::Ref<platform::ui::RectTransform>> m_hud;
    float m_margin = 30.0f;      // canvas units kept free under the band
    float m_maxLookAhead = 9.0f; // units the aim may move ahead of where the camera is set to look
    float m_smoothTime = 0.35f;  // seconds for the aim to cover about two thirds of a change

protected:
    void OnLateUpdate(float deltaTime) override;
    void OnDestroy() override;

private:
    // The viewport height under which the band leaves the view clear; 1 without a HUD.
    float BandBottom() const;
    // The corners of the truck's body and of its zone's floor, in world space.
    void CollectPoints(const DeliveryZone& zone);
    // The least look-ahead that shows every point below the band.
    float NeededLookAhead(float bandBottom) const;
    void Apply(float lookAhead);

    platform::Ref<DeliveryZone> m_zone;
    std::vector<glm::vec3> m_points;
    platform::Ref<platform::Transform> m_body;
    glm::vec3 m_bodyMin{0.0f}, m_bodyMax{0.0f}; // the truck's drawn box in its body's space
    glm::vec3 m_baseLookAtOffset{0.0f};
    bool m_hasBase = false;
    float m_lookAhead = 0.0f;
};
