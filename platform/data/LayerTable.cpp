/*
 * Keeps up to 32 layer names and, for each layer, a 32-bit row whose bit b says whether it
 * collides with layer b. LoadFrom replaces both from the data folder, turning file names into
 * indices through the same lookup that Mask uses. SetCollides writes each pair into both rows, so
 * Collides needs to read only one and the order of its arguments does not matter.
 */
#include "platform/data/LayerTable.h"

#include "platform/core/Files.h"
#include "platform/data/LoadError.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace platform
{

LayerTable::LayerTable()
{
    m_names[0] = "Default";
    // All bits set: every pair collides until a pair is switched off.
    m_collides.fill(0xFFFFFFFFu);
}

void LayerTable::LoadFrom(const std::filesystem::path& dataDir)
{
    std::filesystem::path file = dataDir / "physics" / "layers.json";
    // With no file, the names and rows stay as they were.
    if (!std::filesystem::exists(file))
        return;
    const std::string shown = "physics/layers.json";
    if (const std::string what = NotAFile(file); !what.empty())
        throw LoadError(shown, "", "", "is " + what + ", not a file");
    std::ifstream in(file);
    // The false argument makes a syntax error yield a discarded value instead of an exception, so
    // the next check can report it as a LoadError.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw LoadError(shown, "", "", "not a JSON object");
    for (auto& [key, value] : j.items())
        if (key != "layers" && key != "ignore")
            throw LoadError(shown, "", key, "unknown field");
    const auto& layers = j.value("layers", nlohmann::json::array());
    if (!layers.is_array() || layers.size() > COUNT)
        throw LoadError(shown, "", "layers", "expected an array of at most 32 names");
    // Names are gathered aside, so a bad entry leaves the table's own names untouched. Slots
    // beyond the list stay empty.
    std::array<std::string, COUNT> names;
    for (size_t i = 0; i < layers.size(); ++i)
    {
        if (!layers[i].is_string())
            throw LoadError(shown, "", "layers", "entry " + std::to_string(i) + " is not a string");
        names[i] = layers[i].get<std::string>();
    }
    // Must come before the ignore pairs, because NameToLayer searches m_names.
    m_names = names;
    m_collides.fill(0xFFFFFFFFu);
    const auto& ignore = j.value("ignore", nlohmann::json::array());
    if (!ignore.is_array())
        throw LoadError(shown, "", "ignore", "expected an array of layer-name pairs");
    for (const auto& pair : ignore)
    {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw LoadError(shown, "", "ignore", "expected pairs of layer names");
        int a = NameToLayer(pair[0].get<std::string>());
        int b = NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0)
            throw LoadError(shown, "", "ignore", "unknown layer in " + pair.dump());
        SetCollides(a, b, false);
    }
}

int LayerTable::NameToLayer(std::string_view name) const
{
    // Unused slots hold empty names, so an empty name would otherwise match the first of them.
    // With duplicate names, the lowest index wins.
    if (name.empty())
        return -1;
    for (int i = 0; i < COUNT; ++i)
        if (m_names[i] == name)
            return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const
{
    static const std::string none;
    return layer >= 0 && layer < COUNT ? m_names[layer] : none;
}

bool LayerTable::Collides(int a, int b) const
{
    if (a < 0 || b < 0 || a >= COUNT || b >= COUNT)
        return false;
    return (m_collides[a] >> b) & 1u;
}

// Both indices must be 0 to 31; unlike Collides, this does no range check. For a = 2 and b = 5 it
// changes bit 5 of row 2 and bit 2 of row 5.
void LayerTable::SetCollides(int a, int b, bool collides)
{
    if (collides)
    {
        m_collides[a] |= 1u << b;
        m_collides[b] |= 1u << a;
    }
    else
    {
        m_collides[a] &= ~(1u << b);
        m_collides[b] &= ~(1u << a);
    }
}

uint32_t LayerTable::Mask(std::initializer_list<std::string_view> names) const
{
    uint32_t mask = 0;
    // Unknown names add nothing. Names on layers 0 and 3 give 1 | 8 = 9.
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0)
            mask |= 1u << l;
    return mask;
}

} // namespace platform
