#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform
{

struct FieldInfo;
class TypeInfo;

// A field value as written in a data file. m_scopeUp says which file instance its object paths are
// relative to: 0 is the nearest template instance at or above the object (or the scene), each step
// up skips one more instance; overrides written around a template instance look one level further.
struct FieldValue
{
    const FieldInfo* m_info = nullptr;
    nlohmann::json m_value;
    int m_scopeUp = 0;
    std::string m_file; // where it was written, for messages
};

struct ComponentDesc
{
    const TypeInfo* m_type = nullptr;
    bool m_enabled = true;
    std::vector<FieldValue> m_fields;
};

// One object of a scene or template, with templates already expanded and overrides applied.
struct ObjectDesc
{
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_active = true;
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f};
    bool m_instanceRoot = false; // root of a template instance: a reference scope
    std::vector<ComponentDesc> m_components;
    std::vector<ObjectDesc> m_children;
};

} // namespace platform
