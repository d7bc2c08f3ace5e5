#pragma once

#include "kit/FloatCurve.h"
#include "kit/Spline.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Template.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Draws a spline once, when it starts, as a line of m_accuracy points per unit of t.
class SplineDrawer : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    // t = 0, 1/accuracy, 2/accuracy, ... as a running sum, at most accuracy + 1 points.
    static std::vector<glm::vec3> SamplePoints(const Spline& spline, float accuracy);

    platform::Ref<Spline> m_spline;
    // A copy of it carries the line when set; its line component, if any, gets the points.
    platform::TemplateRef m_lineTemplate;
    std::shared_ptr<const platform::render::Material> m_lineMat;
    FloatCurve m_lineCurve = FloatCurve::Constant(0.1f);
    float m_accuracy = 100.0f;

protected:
    void OnStart() override;
};

} // namespace ZendriGameplay
