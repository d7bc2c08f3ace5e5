#pragma once

#include "kit/Facing.h"
#include "kit/FloatCurve.h"
#include "kit/Spline.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

namespace platform
{
class Transform;
class TypeRegistry;
} // namespace platform

namespace ZendriGameplay
{

// One timed movement of a transform: a turn, a change of scale, a slide, a trip along a spline or a
// plain wait, shaped by an easing curve, with repeats, ping-pong and a start phase.
class PatternMovement : public platform::Component
{
public:
    enum class TYPE
    {
        DELAY = 0,
        ROTATION = 1,
        SCALE = 2,
        POSITION = 3,
        SPLINE = 4,
    };
    using DirectionVector = Facing::Direction;
    // Called once when the movement ends, with the time it ran past its end.
    using Callback = std::function<void(float)>;

    static void Register(platform::TypeRegistry& registry);

    void Play(Callback callback, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    void PlayBackwards(Callback callback, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    void Pause();
    void Stop(bool reset = true);
    // Plays by itself when m_playAtStart is set; also run when the component starts.
    void Start();
    void SetMovementTarget(platform::Transform* trans);

    void SetLoops(int loops) { m_loops = loops; }
    int Loops() const { return m_loops; }
    float Duration() const { return m_duration; }
    TYPE PatternType() const { return m_type; }
    TYPE GetPatternType() const { return m_type; }
    bool PlayAtStart() const { return m_playAtStart; }
    glm::vec3 Initial() const { return m_initial; }
    glm::vec3 GetStart() const { return m_initial; }
    glm::vec3 End() const { return m_end; }
    glm::vec3 GetEnd() const { return m_end; }
    DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
    void RotationDirectionVector(DirectionVector direction) { m_rotationDirectionVector = direction; }
    bool Orientate() const { return m_orientateToSplineDirection; }
    void Orientate(bool orientate) { m_orientateToSplineDirection = orientate; }

    void GrabRotationInitial();
    void GrabRotationEnd();
    void GrabScaleInitial();
    void GrabScaleEnd();
    void SetPositionInitial(const glm::vec3& pos) { m_initial = pos; }
    void SetPositionEnd(const glm::vec3& pos) { m_end = pos; }
    void ApplyOffset(const glm::vec3& offset);

    glm::vec3 GetSplinePoint(float t) const;
    glm::vec3 GetSplineDirection(float t) const;
    int GetSplineCount() const;
    const glm::vec4& GetSplineDirectionColour() const { return m_directionColour; }
    void SetEditorValues(const glm::vec4& direction) { m_directionColour = direction; }

    // The blend of m_initial and m_end at progress r, in the direction of the current run.
    glm::vec3 GetValue(float r) const;
    // Keeps the timer where it is in the current frame (used when a chain starts this movement in
    // the middle of a frame's updates, before this movement's own update).
    void HoldThisFrame();
    bool HasUpdatedThisFrame() const;

    TYPE m_type = TYPE::DELAY;
    glm::vec3 m_initial{0.0f};
    glm::vec3 m_end{1.0f};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 0.0f;
    int32_t m_loops = 0; // negative: without end
    FloatCurve m_curve = FloatCurve::Linear();
    float m_initialTime = 0.0f;
    float m_timeOffset = 0.0f;
    bool m_playAtStart = false;
    platform::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    glm::vec4 m_directionColour{0.0f, 1.0f, 0.0f, 1.0f};

    float m_timer = 0.0f;
    bool m_active = false;
    bool m_internalReversed = false;
    int32_t m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 1.0f;
    platform::Ref<platform::Transform> m_MovementTransform;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    platform::Transform& Moved() const;
    void Begin(Callback callback, bool reversed, float timeOffset, float speedMultiplier);
    void Apply(float t);
    void FaceAlongSpline(const Spline& spline, float d);
    glm::vec3 UpDirection() const;
    uint64_t FrameCount() const;

    uint64_t m_lastUpdateFrame = UINT64_MAX;
    uint64_t m_holdFrame = UINT64_MAX;
};

} // namespace ZendriGameplay
