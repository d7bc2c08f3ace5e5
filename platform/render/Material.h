#pragma once

#include "platform/core/Reflected.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace platform::render
{

// A surface colour with alpha (alpha below 1 draws blended, 0 not at all). Loaded once per path and
// shared by every renderer that names it. The colour is run-time state of the shared asset: changing
// it through any handle (assets are handed out as pointers to const) shows on every renderer that
// uses the material, from the next frame drawn.
class Material : public Asset
{
public:
    Material() = default;
    explicit Material(const glm::vec4& colour) : m_colour(colour) {}

    static void Register(TypeRegistry& registry);

    const glm::vec4& Colour() const { return m_colour; }
    void SetColour(const glm::vec4& colour) const { m_colour = colour; }
    void SetAlpha(float alpha) const { m_colour.a = alpha; }

private:
    // Colour as written in data: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1.
    mutable glm::vec4 m_colour{1.0f};
};

} // namespace platform::render
