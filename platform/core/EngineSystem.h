#pragma once

namespace platform
{

// A part of the engine that takes part in the frame (physics, input, animation, camera rig,
// rendering, audio). The engine calls every registered system in its phase, in registration order;
// see the frame order in Engine.h.
class EngineSystem
{
public:
    virtual ~EngineSystem() = default;

    // Phase 4, once per fixed step, after the components' physics-step hooks.
    virtual void PhysicsStep(double /*step*/) {}
    // Phase 5.
    virtual void PollInput() {}
    // Phase 8: scaled and unscaled frame time.
    virtual void Animate(double /*deltaTime*/, double /*unscaledDeltaTime*/) {}
    // Phase 9, after the late updates.
    virtual void PlaceCamera() {}
    // Phase 10; headless runs have no rendering system.
    virtual void Render() {}
    // Phase 11, after destructions and unloads.
    virtual void EndOfFrame() {}
    // The app went to the background (true) or came back (false); sent before the components hear it.
    virtual void AppPause(bool /*paused*/) {}
};

} // namespace platform
