#pragma once

#include "kit/FloatCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace platform
{
class Object;
class TypeRegistry;
} // namespace platform

namespace ZendriGameplay
{

// Draws a polyline as thin boxes, one object per segment, so it renders through the ordinary
// instanced mesh path. The width along the line comes from a curve over [0, 1]. World-space segments
// stand at the scene root, so the line stays put when its own object moves; local ones are children.
class LineStrip : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    void SetPoints(std::vector<glm::vec3> points);
    const std::vector<glm::vec3>& GetPoints() const { return m_points; }
    void SetMaterial(std::shared_ptr<const platform::render::Material> material);
    void SetWidthCurve(FloatCurve curve);
    size_t SegmentCount() const { return m_segments.size(); }

    std::vector<glm::vec3> m_points;
    // World points by default; otherwise in this object's own space.
    bool m_useWorldSpace = true;
    FloatCurve m_widthCurve = FloatCurve::Constant(0.1f);
    std::shared_ptr<const platform::render::Material> m_material;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate(float deltaTime) override;
    void OnDestroy() override;

private:
    void Rebuild();
    void ClearSegments();

    std::vector<platform::Ref<platform::Object>> m_segments;
    bool m_dirty = true;
};

} // namespace ZendriGameplay
