/*
 * Holds an object's components and finds them by type. Both forms of AddComponent end in Attach,
 * which sets the back pointer, takes ownership, registers the component with the engine and then
 * runs the hooks that are due. The type queries read that same list, passing over destroyed
 * components, and follow the hierarchy through the transforms, since an object keeps no list of
 * children itself.
 */
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform
{

class Engine;
class Scene;
class TypeInfo;

// A scene object: name, tag, layer, activation, one transform and any number of components. The
// engine owns every object; others hold Refs.
class Object
{
public:
    // Components keep a raw pointer back to their object, set in Attach, so a copied or moved
    // object would leave them pointing at the old one.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
    // Activation runs creation and enable (or disable) hooks at once, parents before children.
    void SetActive(bool active);

    Transform& GetTransform() const { return *m_transform; }
    Scene* GetScene() const { return m_scene; }
    bool IsDestroyRequested() const { return m_destroyRequested; }
    bool IsDestroyed() const { return m_destroyed; }
    Engine& GetEngine() const { return *m_engine; }

    // The cast also accepts a base class of the component; with several matches the one added
    // first wins.
    template <class T> T* GetComponent() const
    {
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    found.push_back(t);
        return found;
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        // An inactive object ends the search for its whole branch, not just for itself.
        if (!includeInactive && !m_activeInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        // Depth before breadth: with children A and B, a match on a child of A is returned before
        // one on B.
        for (Transform* child : m_transform->Children())
            if (T* t = child->GetObject().template GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    // This object first, then its parents upwards.
    template <class T> T* GetComponentInParent() const
    {
        // Activation is not tested here, unlike in the searches downwards.
        for (const Transform* t = m_transform; t; t = t->Parent())
            if (T* c = t->GetObject().template GetComponent<T>())
                return c;
        return nullptr;
    }

    // Adds a component; on an active object its creation and enable hooks run before this returns.
    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Must precede Attach, which registers the component with the engine, whose lists are kept
        // per overridden hook. The qualified name reaches the base field even if T declares its
        // own m_hooks.
        component->Component::m_hooks = HooksOf<T>();
        return static_cast<T*>(Attach(std::move(component)));
    }
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    uint32_t HandleIndex() const { return m_handleIndex; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class DataLoader;

    Object(Engine& engine, std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    // One vector is passed through the whole recursion, so matches are appended parent first, then
    // branch by branch.
    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !m_activeInHierarchy)
            return;
        for (T* t : GetComponents<T>())
            found.push_back(t);
        for (Transform* child : m_transform->Children())
            child->GetObject().template CollectInChildren<T>(found, includeInactive);
    }

    Engine* m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    // Starts false although m_activeSelf starts true: a component attached before this is raised
    // gets no hooks from Attach.
    bool m_activeInHierarchy = false;
    bool m_destroyRequested = false;
    bool m_destroyed = false;
    bool m_building = false; // being built by a load: hooks wait until the whole tree exists
    uint32_t m_handleIndex = 0;
    Scene* m_scene = nullptr;
    // Null after construction; GetTransform and the child searches dereference it unchecked, so it
    // must be set before they are used.
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace platform
