#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

class PatternMovement;

// Chains the pattern movements of its object into an endless sequence, forwards or back and forth.
// The time each movement runs past its end starts the next one that far in, so the chain has no
// hitches.
class Pattern : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    // Advances to the next movement and plays it.
    void PlayPattern();
    // Stops the current movement where it is.
    void StopPattern();
    PatternMovement* CurrentMovement() const;

    std::vector<platform::Ref<PatternMovement>> m_movements;
    int32_t m_current = -1;
    bool m_backWards = false;
    float m_speedMultiplier = 1.0f;
    // Also the carry-over of time from one movement to the next.
    float m_timeOffset = 0.0f;
    bool m_pingpong = false;
    bool m_playOnStart = true;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void PlayNext();
    void Step();
    void Play();
    void Carry(float leftover);

    bool m_carrying = false; // inside a movement's end callback
};

} // namespace ZendriGameplay
