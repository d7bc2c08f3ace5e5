/*
 * Turns a spline into a fixed list of points and hands it to a line component as the drawer
 * starts. The line sits either on a copy of the template or on a new child object; later edits to
 * the spline don't reach it.
 */
#include "kit/SplineDrawer.h"

#include "kit/LineStrip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void SplineDrawer::Register(platform::TypeRegistry& registry)
{
    registry.Component<SplineDrawer>("ZendriGameplay.SplineDrawer")
        .Field("m_spline", &SplineDrawer::m_spline)
        .Field("m_lineTemplate", &SplineDrawer::m_lineTemplate)
        .Field("m_lineMat", &SplineDrawer::m_lineMat)
        .Field("m_lineCurve", &SplineDrawer::m_lineCurve)
        .Field("m_accuracy", &SplineDrawer::m_accuracy);
}

std::vector<glm::vec3> SplineDrawer::SamplePoints(const Spline& spline, float accuracy)
{
    std::vector<glm::vec3> points;
    const float step = 1.0f / accuracy;
    float t = 0.0f;
    // Counting points rather than testing t keeps rounding in the running sum from dropping the
    // last one: accuracy 100 gives 101 points, the last near t = 1, and 2.5 gives three, at 0, 0.4
    // and 0.8.
    while (static_cast<float>(points.size() + 1) <= accuracy + 1.0f)
    {
        points.push_back(spline.GetPoint(t));
        t += step;
    }
    return points;
}

void SplineDrawer::OnStart()
{
    Spline* spline = m_spline.Get();
    if (!spline)
    {
        platform::Log::Line("SplineDrawer on \"" + GetName() + "\": Spline is null");
        return;
    }
    platform::Engine& engine = GetObject().GetEngine();
    // A line from the template keeps its own look: m_lineMat and m_lineCurve are used only for the
    // line built below.
    if (m_lineTemplate)
    {
        platform::Object* copy = engine.Instantiate(*m_lineTemplate, &GetTransform());
        if (copy)
            if (auto* line = copy->GetComponent<LineStrip>())
                line->SetPoints(SamplePoints(*spline, m_accuracy));
        return;
    }
    platform::Object* child = engine.CreateObject("LineRender", &GetTransform());
    auto* line = child->AddComponent<LineStrip>();
    line->SetPoints(SamplePoints(*spline, m_accuracy));
    if (m_lineMat)
        line->SetMaterial(m_lineMat);
    line->SetWidthCurve(m_lineCurve);
}

} // namespace ZendriGameplay
