/*
 * Edits and evaluates a path of joined cubic Bezier curves kept in one flat list, where curve i
 * uses points 3i to 3i+3 and neighbours share a joint. Moving a point ends in the mode rule of its
 * joint, which may rewrite the handle on the other side. Evaluation turns a t over the whole path
 * into a curve and a local u, optionally remapping t first by each curve's share of the length.
 * Those shares are cached beside a copy of the points and rebuilt when the two differ. Points are
 * stored locally and converted at the public calls when world space is on.
 */
#include "kit/Spline.h"

#include "platform/core/Transform.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZendriGameplay
{

Spline::Spline()
{
    Reset();
}

void Spline::Register(platform::TypeRegistry& registry)
{
    registry.Enum<BezierControlPointMode>({{"Free", BezierControlPointMode::Free},
                                           {"Aligned", BezierControlPointMode::Aligned},
                                           {"Mirrored", BezierControlPointMode::Mirrored}});
    registry.Component<Spline>("ZendriGameplay.Spline")
        .Field("m_points", &Spline::m_points)
        .Field("m_modes", &Spline::m_modes)
        .Field("m_loop", &Spline::m_loop)
        .Field("m_distributedEvaluation", &Spline::m_distributedEvaluation)
        .Field("m_isInWorldSpace", &Spline::m_isInWorldSpace)
        .Field("m_showDirection", &Spline::m_showDirection)
        .Field("m_directionColour", &Spline::m_directionColour)
        .Field("m_stepsPerCurve", &Spline::m_stepsPerCurve)
        .Field("m_directionScale", &Spline::m_directionScale)
        .Field("m_renderWhenNotSelected", &Spline::m_renderWhenNotSelected)
        .Operation("Reset", &Spline::Reset);
}

void Spline::OnCreate()
{
    // Order matters: the modes are counted from the curves, and the distribution needs the final
    // points.
    InitSpline();
    FitModesToJoints();
    ComputeSegmentDistribution();
}

void Spline::InitSpline()
{
    if (m_points.empty())
        Reset();
}

void Spline::Reset()
{
    // Four points make one straight curve from x = 1 to x = 4, with one mode for each of its two
    // joints.
    m_points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void Spline::FitModesToJoints()
{
    // Data with too few modes would otherwise index past the end while editing.
    const size_t joints = static_cast<size_t>(std::max(CurveCount(), 0)) + 1;
    // Grows the list but never shrinks it; new joints take over the last mode. Two curves have
    // three joints and so need three modes.
    if (m_modes.size() < joints)
        m_modes.resize(joints, m_modes.empty() ? BezierControlPointMode::Free : m_modes.back());
}

void Spline::Loop(bool value)
{
    m_loop = value;
    if (!value || m_points.empty())
        return;
    FitModesToJoints();
    // In a loop the first and last joint are the same place, so they must share a mode. Setting
    // point 0 to its own value then moves the last point onto it and applies that mode.
    m_modes.back() = m_modes.front();
    // The stored point is local already, so it must not go through the world-space conversion.
    SetControlPointLocal(0, m_points[0]);
}

void Spline::Points(std::vector<glm::vec3> points)
{
    m_points = std::move(points);
    FitModesToJoints();
}

Spline::BezierControlPointMode Spline::GetControlPointMode(int index) const
{
    // A joint and its two handles share one mode: indices 2, 3 and 4 all give mode 1, while 0 and
    // 1 give mode 0.
    const size_t m = static_cast<size_t>((index + 1) / 3);
    return m < m_modes.size() ? m_modes[m] : BezierControlPointMode::Free;
}

void Spline::SetControlPoint(int index, const glm::vec3& point)
{
    if (index < 0 || index >= ControlPointCount())
        return;
    SetControlPointLocal(index, m_isInWorldSpace ? GetTransform().InverseTransformPoint(point) : point);
}

void Spline::SetControlPointLocal(int index, const glm::vec3& point)
{
    const int count = ControlPointCount();
    // Indices divisible by 3 are joints, and a joint takes its handles along by the same offset so
    // that the curve keeps its shape around it. Moving joint 3 up by 1 also moves points 2 and 4
    // up by 1. The offset must be taken before the point is overwritten.
    if (index % 3 == 0)
    {
        const glm::vec3 delta = point - m_points[index];
        // Both ends of a loop are one joint stored twice, so each copy moves with the other, along
        // with the handle at each end of the list.
        if (m_loop && index == 0)
        {
            m_points[1] += delta;
            m_points[count - 2] += delta;
            m_points[count - 1] = point;
        }
        else if (m_loop && index == count - 1)
        {
            m_points[0] = point;
            m_points[1] += delta;
            m_points[index - 1] += delta;
        }
        else
        {
            if (index > 0)
                m_points[index - 1] += delta;
            if (index + 1 < count)
                m_points[index + 1] += delta;
        }
    }
    m_points[index] = point;
    EnforceMode(index);
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode)
{
    FitModesToJoints();
    const int m = (index + 1) / 3;
    const int last = static_cast<int>(m_modes.size()) - 1;
    if (m < 0 || m > last)
        return;
    m_modes[m] = mode;
    if (m_loop)
    {
        if (m == 0)
            m_modes[last] = mode;
        else if (m == last)
            m_modes[0] = mode;
    }
    EnforceMode(index);
}

void Spline::EnforceMode(int index)
{
    const int m = (index + 1) / 3;
    const int last = static_cast<int>(m_modes.size()) - 1;
    if (m < 0 || m > last)
        return;
    const BezierControlPointMode mode = m_modes[m];
    // An end joint of an open path has a handle on one side only, so there is nothing to line up.
    if (mode == BezierControlPointMode::Free || (!m_loop && (m == 0 || m == last)))
        return;
    const int count = ControlPointCount();
    const int joint = m * 3;
    // The handle being edited stays put and the opposite one follows. Editing point 4 keeps 4 and
    // rewrites 2; editing point 2, or joint 3 itself, keeps 2 and rewrites 4.
    int fixed = index <= joint ? joint - 1 : joint + 1;
    int enforced = index <= joint ? joint + 1 : joint - 1;
    if (m_loop)
    {
        // Skips the duplicated end joint: before index 0 comes the handle at count - 2, and after
        // the last point comes the handle at 1.
        auto wrap = [count](int i) { return i < 0 ? count - 2 : (i >= count ? 1 : i); };
        fixed = wrap(fixed);
        enforced = wrap(enforced);
    }
    if (joint >= count || fixed < 0 || fixed >= count || enforced < 0 || enforced >= count)
        return;
    const glm::vec3 middle = m_points[joint];
    // Points from the fixed handle through the joint. Used as is, it mirrors that handle with
    // equal length.
    glm::vec3 tangent = middle - m_points[fixed];
    if (mode == BezierControlPointMode::Aligned)
    {
        const float length = glm::length(tangent);
        if (length <= 0.0f)
            return; // no direction to align with
        // Aligned keeps the other handle's own length. With the joint at the origin, the fixed
        // handle at x = -2 and the other 3 units away, the tangent 2 becomes 3 and that handle
        // lands at x = 3; mirrored would put it at 2.
        tangent *= glm::distance(middle, m_points[enforced]) / length;
    }
    m_points[enforced] = middle + tangent;
}

void Spline::AddPointAtIndex(int point)
{
    // Takes a joint number and splits the span that ends there, so joint 0 and numbers past the
    // last joint are refused.
    const int k = 3 * point;
    if (point <= 0 || k >= ControlPointCount())
        return;
    FitModesToJoints();
    const glm::vec3 mid = (m_points[k - 3] + m_points[k]) * 0.5f;
    const glm::vec3 x(1, 0, 0);
    // Inserts a handle, a joint and a handle between the old curve's two handles. For a single
    // curve with point 1, they go in at index 2, giving 7 points with the new joint at 3. The
    // joint is the midpoint of the straight line between its neighbours, which need not lie on the
    // old curve.
    m_points.insert(m_points.begin() + (k - 1), {mid - x, mid, mid + x});
    m_modes.push_back(m_modes.back());
    EnforceMode(ControlPointCount() - 4);
    if (m_loop)
    {
        m_points.back() = m_points.front();
        m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
}

glm::vec3 Spline::BezierPoint(const glm::vec3* p, float u)
{
    u = std::clamp(u, 0.0f, 1.0f);
    const float v = 1.0f - u;
    return v * v * v * p[0] + 3.0f * v * v * u * p[1] + 3.0f * v * u * u * p[2] + u * u * u * p[3];
}

glm::vec3 Spline::BezierDerivative(const glm::vec3* p, float u)
{
    u = std::clamp(u, 0.0f, 1.0f);
    const float v = 1.0f - u;
    return 3.0f * v * v * (p[1] - p[0]) + 6.0f * v * u * (p[2] - p[1]) + 3.0f * u * u * (p[3] - p[2]);
}

int Spline::CurveAt(float t, float& u) const
{
    const int n = CurveCount();
    // The end of the path is the end of the last curve; there is no curve after it to start at u =
    // 0.
    if (t >= 1.0f)
    {
        u = 1.0f;
        return (n - 1) * 3;
    }
    // Each curve gets an equal part of t. With two curves, t = 0.75 scales to 1.5, giving the
    // curve at point 3 and u = 0.5.
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n);
    const int i = static_cast<int>(std::floor(t));
    if (i >= n)
    {
        u = 1.0f;
        return (n - 1) * 3;
    }
    u = t - static_cast<float>(i);
    return i * 3;
}

glm::vec3 Spline::GetPointInternal(float t, bool distributedEvaluation) const
{
    if (CurveCount() <= 0)
        return m_points.empty() ? glm::vec3(0.0f) : m_points.front();
    // The end needs no remapping, so t = 1 reaches the last point exactly.
    if (distributedEvaluation && t < 1.0f)
        t = DistributeEvenly(t);
    float u = 0.0f;
    const int first = CurveAt(t, u);
    return BezierPoint(&m_points[first], u);
}

glm::vec3 Spline::GetPoint(float t) const
{
    const glm::vec3 p = GetPointInternal(t, m_distributedEvaluation);
    return m_isInWorldSpace ? GetTransform().TransformPoint(p) : p;
}

glm::vec3 Spline::GetVelocity(float t) const
{
    if (CurveCount() <= 0)
        return glm::vec3(0.0f);
    float u = 0.0f;
    const int first = CurveAt(t, u);
    // Measured against the curve's own u, not the path's t, and left in local space.
    return BezierDerivative(&m_points[first], u);
}

glm::vec3 Spline::GetDirection(float t) const
{
    glm::vec3 v = GetVelocity(t);
    if (m_isInWorldSpace)
        v = GetTransform().TransformDirection(v);
    const float length = glm::length(v);
    // A zero vector, as where a handle sits on its joint, is returned as it is to avoid dividing
    // by zero.
    return length > 0.0f ? v / length : v;
}

float Spline::AccuracyToStepSize(float accuracy)
{
    if (accuracy <= 0.0f)
        return 0.2f;
    // Accuracy is roughly the number of steps: 100 gives 0.01. The limits keep it between 5 and
    // 1000 steps.
    return std::clamp(1.0f / accuracy, 0.001f, 0.2f);
}

float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const
{
    const float step = AccuracyToStepSize(accuracy);
    // The ends may come in either order. A range wholly outside 0 to 1 collapses onto one end
    // point and gives 0.
    const float lo = std::max(0.0f, std::min(startNormalizedT, endNormalizedT));
    const float hi = std::min(1.0f, std::max(startNormalizedT, endNormalizedT));
    const float h = (hi - lo) * step;
    glm::vec3 previous = GetPointInternal(lo, false);
    float length = 0.0f;
    if (h > 0.0f)
        for (int k = 1;; ++k)
        {
            // Multiplying by k avoids the rounding error that repeated addition would build up.
            const float t = lo + static_cast<float>(k) * h;
            if (!(t < hi))
                break;
            // Raw evaluation is required here: the length shares are computed from this method, so
            // the even one would call back into itself.
            const glm::vec3 p = GetPointInternal(t, false);
            length += glm::distance(previous, p);
            previous = p;
        }
    // The last chord runs exactly to the end of the range, whatever part of a step is left.
    return length + glm::distance(previous, GetPointInternal(hi, false));
}

glm::vec3 Spline::FindClosestPoint(const glm::vec3& worldPos, float& normalizedT, float accuracy) const
{
    normalizedT = -1.0f;
    glm::vec3 best(0.0f);
    float bestDistance = std::numeric_limits<float>::infinity();
    const float step = AccuracyToStepSize(accuracy);
    for (int k = 0;; ++k)
    {
        const float t = static_cast<float>(k) * step;
        if (!(t < 1.0f))
            break;
        // The result is the nearest sample, not a refined minimum. worldPos must be in the space
        // GetPoint returns, and normalizedT is a value to pass back to GetPoint.
        const glm::vec3 p = GetPoint(t);
        const glm::vec3 d = worldPos - p;
        // Squared distances rank the same as real ones and save a square root.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            normalizedT = t;
            best = p;
        }
    }
    return best;
}

void Spline::ComputeSegmentDistribution() const
{
    // The copy lets DistributeEvenly notice later edits, including direct writes to m_points.
    m_distributionPoints = m_points;
    const int n = CurveCount();
    m_segmentDistribution.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
    if (n <= 0)
        return;
    const float total = GetLengthApproximately(0.0f, 1.0f, 100);
    for (int i = 0; i < n; ++i)
    {
        const float fn = static_cast<float>(n);
        // A path of zero length has no preferred curve: every curve gets the same share.
        m_segmentDistribution[i] =
            total > 0.0f ? GetLengthApproximately(i / fn, (i + 1) / fn, 100) / total : 1.0f / fn;
    }
}

float Spline::DistributeEvenly(float t) const
{
    if (m_distributionPoints != m_points || m_segmentDistribution.size() != static_cast<size_t>(CurveCount()))
        ComputeSegmentDistribution();
    const std::vector<float>& d = m_segmentDistribution;
    const int n = static_cast<int>(d.size());
    const float fn = static_cast<float>(n);
    float c = d[0];
    // With shares 0.75 and 0.25, t = 0.375 is halfway through the first share and becomes 0.25,
    // the middle of the first curve's half of t.
    if (c >= t || n == 1)
        return d[0] > 0.0f ? (t / d[0]) / fn : 0.0f;
    int i = 1;
    while (i < n - 1 && c + d[i] < t)
    {
        c += d[i];
        ++i;
    }
    // In the same example t = 0.875 is halfway through the second share and becomes 0.75. This
    // evens out the speed between curves, not within one; a curve of zero length maps to its
    // start.
    return d[i] > 0.0f ? static_cast<float>(i) / fn + ((t - c) / d[i]) / fn : static_cast<float>(i) / fn;
}

} // namespace ZendriGameplay
