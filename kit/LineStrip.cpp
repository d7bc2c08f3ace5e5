/*
 * Builds one stretched box object per pair of neighbouring points. The setters only store their
 * value and mark the strip dirty; the next late update destroys the old boxes and makes new ones,
 * so several changes before it cost one rebuild. Writing the public fields directly sets no mark
 * and shows only at the next rebuild. The boxes are reached through m_segments when the component
 * is enabled, disabled or destroyed.
 */
#include "kit/LineStrip.h"

#include "kit/Facing.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/render/MeshRenderer.h"

namespace ZendriGameplay
{

void LineStrip::Register(platform::TypeRegistry& registry)
{
    registry.Component<LineStrip>("ZendriGameplay.LineStrip")
        .Field("m_points", &LineStrip::m_points)
        .Field("m_useWorldSpace", &LineStrip::m_useWorldSpace)
        .Field("m_widthCurve", &LineStrip::m_widthCurve)
        .Field("m_material", &LineStrip::m_material);
}

void LineStrip::SetPoints(std::vector<glm::vec3> points)
{
    m_points = std::move(points);
    m_dirty = true;
}

void LineStrip::SetMaterial(std::shared_ptr<const platform::render::Material> material)
{
    m_material = std::move(material);
    m_dirty = true;
}

void LineStrip::SetWidthCurve(FloatCurve curve)
{
    m_widthCurve = std::move(curve);
    m_dirty = true;
}

void LineStrip::OnStart()
{
    Rebuild();
}

void LineStrip::OnLateUpdate(float /*deltaTime*/)
{
    if (m_dirty)
        Rebuild();
}

void LineStrip::OnEnable()
{
    // World-space boxes are not children of this object, so their active state has to be switched
    // by hand.
    for (const auto& segment : m_segments)
        if (platform::Object* o = segment.Get())
            o->SetActive(true);
}

void LineStrip::OnDisable()
{
    for (const auto& segment : m_segments)
        if (platform::Object* o = segment.Get())
            o->SetActive(false);
}

void LineStrip::OnDestroy()
{
    ClearSegments();
}

void LineStrip::ClearSegments()
{
    platform::Engine& engine = GetObject().GetEngine();
    for (const auto& segment : m_segments)
        if (platform::Object* o = segment.Get())
            engine.Destroy(o);
    m_segments.clear();
}

void LineStrip::Rebuild()
{
    m_dirty = false;
    // Clearing comes before the point count is checked, so setting fewer than two points erases
    // the line.
    ClearSegments();
    if (m_points.size() < 2)
        return;
    platform::Engine& engine = GetObject().GetEngine();
    platform::Transform& own = GetTransform();
    const float last = static_cast<float>(m_points.size() - 1);
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
    {
        glm::vec3 a = m_points[i];
        glm::vec3 b = m_points[i + 1];
        if (!m_useWorldSpace)
        {
            // The box is placed in world space below, so local points are converted first; as a
            // child it then follows this object's later moves without a rebuild.
            a = own.TransformPoint(a);
            b = own.TransformPoint(b);
        }
        // Repeated points give no direction to face and get no box, so SegmentCount can be lower
        // than the number of point pairs. The index still advances, so the other segments keep
        // their widths.
        const float length = glm::length(b - a);
        if (length <= 0.0f)
            continue;
        // Sampled at the segment's middle: five points make four segments, read at 0.125, 0.375,
        // 0.625 and 0.875.
        const float width = m_widthCurve.Evaluate((static_cast<float>(i) + 0.5f) / last);
        platform::Object* segment =
            engine.CreateObject(GetName() + " Segment", m_useWorldSpace ? nullptr : &own);
        auto* renderer = segment->AddComponent<platform::render::MeshRenderer>();
        renderer->SetMesh(platform::render::Mesh::Shape::BOX);
        renderer->SetMaterial(m_material);
        renderer->SetCastShadows(false);
        // Slightly longer than the segment so neighbouring boxes meet at bends.
        segment->GetTransform().SetPositionAndRotation((a + b) * 0.5f,
                                                       Facing::LookRotation(b - a, glm::vec3(0, 1, 0)));
        // The long side is z because LookRotation turns +z along the segment. A length of 2 and a
        // width of 0.1 make 2.1, which is 0.05 past each end.
        segment->GetTransform().SetLocalScale(glm::vec3(width, width, length + width));
        m_segments.emplace_back(segment);
    }
}

} // namespace ZendriGameplay
