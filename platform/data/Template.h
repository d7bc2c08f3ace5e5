#pragma once

#include "platform/data/ObjectDesc.h"

#include <memory>
#include <string>

namespace platform
{

// An object template loaded from data/templates: validated once, instantiated any number of times.
class Template
{
public:
    const std::string& Path() const { return m_path; }
    const ObjectDesc& Root() const { return m_root; }

private:
    friend class DataLoader;
    std::string m_path;
    ObjectDesc m_root;
};

using TemplateRef = std::shared_ptr<const Template>;

// A scene file's content: its root objects.
struct SceneDesc
{
    std::string m_name;
    std::string m_file;
    std::vector<ObjectDesc> m_roots;
};

} // namespace platform
