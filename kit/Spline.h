#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// A path of cubic Bezier curves joined end to end, evaluated by t from 0 to 1. Points 3k are the
// joints; 3k + 1 leaves joint k and 3k + 2 enters joint k + 1. Each joint has a mode that keeps its
// two handles in line while the path is edited.
class Spline : public platform::Component
{
public:
    enum class BezierControlPointMode
    {
        Free = 0,
        Aligned = 1,
        Mirrored = 2,
    };

    Spline();

    static void Register(platform::TypeRegistry& registry);

    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }
    bool Loop() const { return m_loop; }
    void Loop(bool value);
    const std::vector<glm::vec3>& Points() const { return m_points; }
    void Points(std::vector<glm::vec3> points);

    glm::vec3 GetControlPoint(int index) const { return m_points[index]; }
    // Takes world coordinates when the spline is in world space.
    void SetControlPoint(int index, const glm::vec3& point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);

    // World coordinates when the spline is in world space, else its local ones.
    glm::vec3 GetPoint(float t) const;
    glm::vec3 GetPointInternal(float t, bool distributedEvaluation) const;
    // The path's derivative at t, in the spline's local space.
    glm::vec3 GetVelocity(float t) const;
    // The unit direction of the path at t, in the same space GetPoint answers in.
    glm::vec3 GetDirection(float t) const;
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy = 50) const;
    glm::vec3 FindClosestPoint(const glm::vec3& worldPos, float& normalizedT, float accuracy = 100) const;
    // Splits the curve that ends at joint `point` with a new joint in its middle.
    void AddPointAtIndex(int point);

    bool IsInWorldSpace() const { return m_isInWorldSpace; }
    void InitSpline();
    void Reset();

    bool ShowDirection() const { return m_showDirection; }
    const glm::vec4& GetDirectionColour() const { return m_directionColour; }
    int GetDirectionStepSize() const { return m_stepsPerCurve; }
    float GetDirectionScale() const { return m_directionScale; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }

    // Samples per unit of t, between 5 and 1000.
    static float AccuracyToStepSize(float accuracy);

    std::vector<glm::vec3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    glm::vec4 m_directionColour{0.0f, 1.0f, 0.0f, 1.0f};
    int m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;
    // Share of the total length taken by each curve.
    mutable std::vector<float> m_segmentDistribution;

protected:
    void OnCreate() override;

private:
    static glm::vec3 BezierPoint(const glm::vec3* p, float u);
    static glm::vec3 BezierDerivative(const glm::vec3* p, float u);
    // The first point of the curve holding t (without even-speed mapping), and u on it.
    int CurveAt(float t, float& u) const;
    float DistributeEvenly(float t) const;
    void ComputeSegmentDistribution() const;
    void SetControlPointLocal(int index, const glm::vec3& point);
    void EnforceMode(int index);
    void FitModesToJoints();

    // The points the distribution was computed for: edits made later are noticed and it is redone.
    mutable std::vector<glm::vec3> m_distributionPoints;
};

} // namespace ZendriGameplay
