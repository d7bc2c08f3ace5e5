#pragma once

#include <string>
#include <vector>

namespace platform
{

class Object;

// A loaded scene: a name and its root objects. Objects kept across loads live in the engine's
// persistent scene.
class Scene
{
public:
    const std::string& Name() const { return m_name; }
    int Id() const { return m_id; }
    bool IsPersistent() const { return m_persistent; }
    bool IsUnloading() const { return m_unloading; }
    const std::vector<Object*>& Roots() const { return m_roots; }

private:
    friend class Engine;
    friend class Transform;
    std::string m_name;
    int m_id = 0;
    bool m_persistent = false;
    bool m_unloading = false;
    std::vector<Object*> m_roots;
};

} // namespace platform
