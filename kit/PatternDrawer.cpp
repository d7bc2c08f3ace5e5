/*
 * Turns the position movements on the object into two-point lines under this transform, in a
 * single pass. A line is either a copy of the template or a new child built here from the material
 * and width curve. The points are copied into the line, so a movement changed later does not alter
 * what is drawn.
 */
#include "kit/PatternDrawer.h"

#include "kit/LineStrip.h"
#include "kit/PatternMovement.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void PatternDrawer::Register(platform::TypeRegistry& registry)
{
    registry.Component<PatternDrawer>("ZendriGameplay.PatternDrawer")
        .Field("m_lineTemplate", &PatternDrawer::m_lineTemplate)
        .Field("m_lineMat", &PatternDrawer::m_lineMat)
        .Field("m_lineCurve", &PatternDrawer::m_lineCurve);
}

void PatternDrawer::OnStart()
{
    platform::Engine& engine = GetObject().GetEngine();
    for (const PatternMovement* movement : GetObject().GetComponents<PatternMovement>())
    {
        if (movement->GetPatternType() != PatternMovement::TYPE::POSITION)
            continue;
        std::vector<glm::vec3> points{movement->m_initial, movement->m_end};
        // The template takes precedence: m_lineMat and m_lineCurve are not applied to its copy.
        if (m_lineTemplate)
        {
            if (platform::Object* copy = engine.Instantiate(*m_lineTemplate, &GetTransform()))
                if (auto* line = copy->GetComponent<LineStrip>())
                    line->SetPoints(std::move(points));
            continue;
        }
        platform::Object* child = engine.CreateObject("LineRender", &GetTransform());
        auto* line = child->AddComponent<LineStrip>();
        line->SetPoints(std::move(points));
        // Without a material the new line keeps the one it was created with.
        if (m_lineMat)
            line->SetMaterial(m_lineMat);
        line->SetWidthCurve(m_lineCurve);
    }
}

} // namespace ZendriGameplay
