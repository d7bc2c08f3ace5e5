#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/HandleTable.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform
{

class TypeRegistry;
class DataLoader;
class KeyValueStore;
class LayerTable;
class Template;
struct SceneDesc;

enum class LoadMode
{
    SINGLE,   // replaces every loaded scene; objects kept across loads stay
    ADDITIVE, // beside the loaded scenes
};

// The engine: owns every object and scene and runs the frame.
//
// Frame order (RunFrame):
//  1. scenes whose load was requested in an earlier frame are instantiated (creation and enable for
//     every active component, in hierarchy order);
//  2. start for every component not yet started;
//  3. time advances;
//  4. fixed steps as the accumulated scaled time asks: physics-step hooks (given the fixed step),
//     then the physics step;
//  5. pointer input;
//  6. per-frame updates (given the frame's scaled time);
//  7. timed sequences resume;
//  8. animators advance;
//  9. late updates (given the frame's scaled time), then the camera rig;
// 10. rendering;
// 11. end of frame: requested destructions, then unloads finish.
// A hook is dispatched only to components whose type overrides it (HooksOf in Component.h), in the
// order the components were added.
class Engine
{
public:
    struct Config
    {
        std::filesystem::path m_dataDir;
        bool m_fixedFrameTime = true; // deterministic: every frame lasts m_frameTime
        double m_frameTime = 1.0 / 60.0;
        uint32_t m_seed = 0;
    };

    explicit Engine(Config config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. There is one per process.
    static Engine& Current() { return *s_current; }
    static Engine* CurrentOrNull() { return s_current; }

    // --- objects
    // A new empty object in the active scene (or under parent), active, its hooks not yet due.
    Object* CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of a template under parent keeping the template root's local layout. Creation and enable
    // hooks of its active components run before this returns.
    Object* Instantiate(const Template& source, Transform* parent = nullptr);
    Object* Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
    // Carried out at the end of the frame; until then the target is still there.
    void Destroy(Object* object);
    void Destroy(Component* component);
    // Carried out at once: hooks run now and the target reads as absent from here on.
    void DestroyImmediate(Object* object);
    void DestroyImmediate(Component* component);
    void KeepAcrossLoads(Object* object);

    // First component of type T on an active object, scenes in load order, hierarchy order within.
    template <class T> T* FindFirstComponent(bool includeInactive = false) const
    {
        T* found = nullptr;
        VisitObjects(
            [&](Object& o)
            {
                if (!includeInactive && !o.IsActiveInHierarchy())
                    return false;
                found = o.GetComponent<T>();
                return found != nullptr;
            });
        return found;
    }
    template <class T> std::vector<T*> FindAllComponents(bool includeInactive = false) const
    {
        std::vector<T*> all;
        VisitObjects(
            [&](Object& o)
            {
                if (includeInactive || o.IsActiveInHierarchy())
                    for (T* t : o.GetComponents<T>())
                        all.push_back(t);
                return false;
            });
        return all;
    }
    Object* FindObject(std::string_view name) const;
    // Visits objects in hierarchy order until the visitor returns true.
    void VisitObjects(const std::function<bool(Object&)>& visitor) const;
    // Whether a comes before b in hierarchy order (the order VisitObjects takes).
    bool InHierarchyOrder(const Object& a, const Object& b) const;

    // --- registries
    // Components of a type that list themselves while they are active and enabled (from their enable
    // and disable hooks), so that what is looked up every frame (the main camera, the root canvases)
    // is found without walking the scene. In the order they were listed.
    template <class T> void List(T& component) { m_listed[typeid(T)].push_back(&component); }
    template <class T> void Unlist(T& component)
    {
        std::vector<Component*>& listed = m_listed[typeid(T)];
        listed.erase(std::remove(listed.begin(), listed.end(), &component), listed.end());
    }
    template <class T> const std::vector<Component*>& Listed() const
    {
        static const std::vector<Component*> none;
        auto it = m_listed.find(typeid(T));
        return it == m_listed.end() ? none : it->second;
    }
    size_t ObjectCount() const { return m_objectCount; }

    // --- scenes
    bool CanLoadScene(const std::string& name) const;
    // Validates the scene file now (throws LoadError) and instantiates it in the next frame.
    void LoadScene(const std::string& name, LoadMode mode);
    // Starts unloading the first loaded scene of that name; its objects go at the end of the frame.
    bool UnloadScene(const std::string& name);
    Scene* FindScene(std::string_view name) const;
    Scene* ActiveScene() const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return m_scenes; }
    bool HasPendingLoads() const { return !m_pendingLoads.empty(); }

    // --- frame
    void RunFrame();
    void SetFrameTime(double seconds) { m_config.m_frameTime = seconds; }
    // Whether frames run the rendering phase. A headless run draws no frame nobody sees: it turns
    // drawing off and draws once, with DrawNow, when a screenshot is due.
    void SetDrawing(bool drawing) { m_drawing = drawing; }
    bool IsDrawing() const { return m_drawing; }
    // The rendering phase alone, of the state the last frame left.
    void DrawNow();
    void SendAppPause(bool paused);
    void SendAppQuit();
    bool QuitRequested() const { return m_quitRequested; }
    void RequestQuit() { m_quitRequested = true; }

    // --- services
    Time& GetTime() { return m_time; }
    const Time& GetTime() const { return m_time; }
    Random& GetRandom() { return m_random; }
    SequenceScheduler& Sequences() { return m_sequences; }
    TypeRegistry& Types() { return *m_types; }
    DataLoader& Data() { return *m_data; }
    LayerTable& Layers() { return *m_layers; }
    KeyValueStore& Store();
    bool HasStore() const { return m_store != nullptr; }
    void SetStore(std::unique_ptr<KeyValueStore> store);
    const Config& GetConfig() const { return m_config; }
    HandleTable& Handles() { return m_handles; }

    // Systems take part in the frame in their phases; the engine owns them. Find returns the first
    // system of a type, or nullptr.
    template <class S> S* AddSystem(std::unique_ptr<S> system)
    {
        S* raw = system.get();
        m_systems.push_back(std::move(system));
        return raw;
    }
    template <class S> S* FindSystem() const
    {
        for (const auto& s : m_systems)
            if (auto* found = dynamic_cast<S*>(s.get()))
                return found;
        return nullptr;
    }

private:
    friend class Object;
    friend class Component;
    friend class Transform;
    friend class DataLoader;

    struct PendingLoad
    {
        std::string m_name;
        LoadMode m_mode;
        std::shared_ptr<const SceneDesc> m_desc;
        uint64_t m_requestFrame;
    };

    Object* NewObject(std::string name, Scene* scene, Transform* parent, bool building);
    void RegisterComponent(Component* component);
    void RefreshActivation(Object& root);
    void CollectActivationChanges(Object& object, bool parentActive, std::vector<Object*>& changed);
    void RunActivationHooks(const std::vector<Object*>& changed);
    void RunEnableHooks(Object& object);
    void RunDisableHooks(Object& object);
    void Enable(Component& component);
    void Disable(Component& component);
    void CarryOutDestroy(Object& object);
    void CarryOutDestroy(Component& component);
    void ReleaseTree(Object& object);
    void DetachFromParentOrScene(Object& object);
    void SetSceneOfTree(Object& object, Scene* scene);
    void FinishBuild(const std::vector<Object*>& roots);
    void ProcessPendingLoads();
    void StartPending();
    void AdvanceTime();
    void RunFixedSteps();
    void EndOfFrame();
    void FlushGraveyard();
    void CompactHookLists();
    Scene* NewScene(const std::string& name, bool persistent);
    void RemoveScene(Scene* scene);

    static Engine* s_current;
    bool m_drawing = true;

    Config m_config;
    HandleTable m_handles;
    Time m_time;
    Random m_random;
    SequenceScheduler m_sequences;
    std::unique_ptr<TypeRegistry> m_types;
    std::unique_ptr<DataLoader> m_data;
    std::unique_ptr<LayerTable> m_layers;
    std::unique_ptr<KeyValueStore> m_store;

    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_persistentScene = nullptr;
    int m_nextSceneId = 1;
    std::vector<PendingLoad> m_pendingLoads;

    size_t m_objectCount = 0;
    std::unordered_map<std::type_index, std::vector<Component*>> m_listed;
    // Components per hook they override. Destroyed ones stay (reading as not live) until the end
    // of the frame, while their memory is still held.
    std::vector<Component*> m_updates;
    std::vector<Component*> m_lateUpdates;
    std::vector<Component*> m_physicsSteps;
    std::vector<Component*> m_appPauses;
    std::vector<Component*> m_appQuits;
    bool m_hookListsDirty = false;
    std::vector<Ref<Component>> m_pendingStart;
    std::vector<Ref<Object>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    std::vector<Object*> m_objectGraveyard;
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
    std::chrono::steady_clock::time_point m_lastFrameStart;
    bool m_firstFrame = true;
    bool m_quitRequested = false;
};

} // namespace platform
