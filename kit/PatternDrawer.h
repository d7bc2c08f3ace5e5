#pragma once

#include "kit/FloatCurve.h"
#include "platform/core/Component.h"
#include "platform/data/Template.h"
#include "platform/render/Material.h"

#include <memory>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Draws the straight path of every position movement of its object, once, when it starts.
class PatternDrawer : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    // A copy of it carries each line when set; its line component, if any, gets the two points.
    platform::TemplateRef m_lineTemplate;
    std::shared_ptr<const platform::render::Material> m_lineMat;
    FloatCurve m_lineCurve = FloatCurve::Constant(0.1f);

protected:
    void OnStart() override;
};

} // namespace ZendriGameplay
