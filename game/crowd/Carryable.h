#pragma once

#include "platform/core/Component.h"

class FlockAgentPawn;

// Something a crowd member can take in its hands. The member only keeps what it holds and tells the
// thing when it touches it and, every frame, how long it has held it; the thing decides whether it is
// taken, by which hand, and when it is let go (the shop's items are such things).
class Carryable : public platform::Component
{
public:
    // Held at the pelvis with the other hand's help, rather than in one hand.
    virtual bool PelvisCarried() const = 0;
    // The member's hand reached it (its pickup trigger); it may take hold of the member.
    virtual void TouchedBy(FlockAgentPawn& pawn) = 0;
    // Once a frame for each of the member's hands that holds it, after the member noted its speed.
    virtual void CarriedBy(FlockAgentPawn& pawn, float heldSeconds) = 0;
};

// A trigger inside which crowd members never fall over (the truck's zone is one).
class NoFallingZone : public platform::Component
{
};
