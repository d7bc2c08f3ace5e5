#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform
{

// The 32 named physics layers and which pairs of them collide.
class LayerTable
{
public:
    static constexpr int COUNT = 32;

    LayerTable();
    // Reads physics/layers.json of the data folder when present; throws LoadError when it is broken.
    void LoadFrom(const std::filesystem::path& dataDir);

    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collides);
    // The mask of the named layers, as ray casts take it.
    uint32_t Mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, COUNT> m_names;
    std::array<uint32_t, COUNT> m_collides;
};

} // namespace platform
