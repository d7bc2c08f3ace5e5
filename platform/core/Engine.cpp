/*
 * Owns the running program's objects, components, scenes and systems, and carries them from
 * creation to release. RunFrame sets the order of a frame: due scene loads, pending starts, time,
 * fixed steps, updates, sequences, late updates, camera, drawing, cleanup. Switching objects on or
 * off is done in two stages, flags first and hooks after. Destruction is too: hooks run and
 * handles are released first, while memory waits in graveyards until FlushGraveyard. That delay
 * lets hook lists and local snapshots hold raw pointers while hooks create and destroy things.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LayerTable.h"
#include "platform/data/TypeRegistry.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace platform
{

Engine* Engine::s_current = nullptr;

namespace
{
constexpr int MAX_FIXED_STEPS_PER_FRAME = 10;
// Lets a step run when rounding leaves the accumulated time a hair below a full step; otherwise
// that step would slip to the next frame.
constexpr double STEP_EPSILON = 1e-9;
} // namespace

// The seed is read from m_config because the parameter has already been moved from.
Engine::Engine(Config config)
    : m_config(std::move(config)), m_random(m_config.m_seed),
      m_sequences(m_time.m_time, m_time.m_unscaledTime, m_time.m_frameCount)
{
    // Throwing before anything static is changed leaves the running engine in place, since a
    // constructor that throws never gets its destructor run.
    if (s_current)
        throw std::logic_error("only one engine may run in a process");
    s_current = this;
    HandleTable::s_active = &m_handles;
    m_types = std::make_unique<TypeRegistry>();
    m_layers = std::make_unique<LayerTable>();
    if (!m_config.m_dataDir.empty())
        m_layers->LoadFrom(m_config.m_dataDir);
    m_data = std::make_unique<DataLoader>(*this, m_config.m_dataDir);
    m_store = KeyValueStore::OpenInMemory();
    m_persistentScene = NewScene("KeptAcrossLoads", true);
}

Engine::~Engine()
{
    // Everything still loaded goes the regular way, so components run their disable and destruction
    // hooks (unsubscribing from class-wide events among them).
    std::vector<Scene*> scenes;
    // Pointers are copied first because a hook that creates an object can make ActiveScene append
    // to m_scenes during the teardown.
    for (auto& scene : m_scenes)
        scenes.push_back(scene.get());
    // The roots are copied too, as CarryOutDestroy erases each one from the scene's list. A root
    // already destroyed by an earlier hook can still be read here, because the graveyard is
    // flushed only later.
    for (Scene* scene : scenes)
        for (Object* root : std::vector<Object*>(scene->m_roots))
            CarryOutDestroy(*root);
    // Whatever those hooks created is released without further calls.
    for (auto& scene : m_scenes)
        for (Object* root : std::vector<Object*>(scene->m_roots))
            ReleaseTree(*root);
    m_scenes.clear();
    FlushGraveyard();
    // After the objects: components may hand their bodies or sounds back to a system as they go.
    // Last added first, since later systems build on earlier ones (the UI draws into the window).
    while (!m_systems.empty())
        m_systems.pop_back();
    m_data.reset();
    HandleTable::s_active = nullptr;
    s_current = nullptr;
}

KeyValueStore& Engine::Store()
{
    return *m_store;
}

// Takes ownership and frees the previous store, so references obtained earlier from Store() become
// invalid. The new store must not be null, as Store() dereferences it.
void Engine::SetStore(std::unique_ptr<KeyValueStore> store)
{
    m_store = std::move(store);
}

// ---------------------------------------------------------------- objects

Object* Engine::NewObject(std::string name, Scene* scene, Transform* parent, bool building)
{
    // The object starts with just a Transform, wired by hand instead of through RegisterComponent.
    // A parent decides the scene and the scene argument is then ignored; without a parent, scene
    // must not be null. The raw pointer is deleted in FlushGraveyard.
    Object* o = new Object(*this, std::move(name));
    ++m_objectCount;
    o->m_handleIndex = m_handles.Acquire(o);
    o->m_building = building;
    auto transform = std::make_unique<Transform>();
    transform->m_object = o;
    // No hooks and already created: the Transform joins no hook list and gets no OnCreate.
    transform->m_hooks = 0;
    transform->m_created = true;
    transform->m_handleIndex = m_handles.Acquire(static_cast<Component*>(transform.get()));
    o->m_transform = transform.get();
    o->m_components.push_back(std::move(transform));
    if (parent)
    {
        o->m_transform->m_parent = parent;
        parent->m_children.push_back(o->m_transform);
        o->m_scene = parent->GetObject().m_scene;
    }
    else
    {
        o->m_scene = scene;
        scene->m_roots.push_back(o);
    }
    // An object under construction leaves this flag to FinishBuild, so its hooks wait until the
    // whole tree exists.
    if (!building)
        o->m_activeInHierarchy = !parent || parent->GetObject().m_activeInHierarchy;
    return o;
}

// ActiveScene is asked only for a root, since asking may create a scene; a child takes its
// parent's scene.
Object* Engine::CreateObject(std::string name, Transform* parent)
{
    return NewObject(std::move(name), parent ? nullptr : ActiveScene(), parent, false);
}

// Hooks run inside FinishBuild and may destroy the new object at once, in which case null is
// returned. A hook that merely queues the destruction with Destroy still leaves a valid pointer
// until the end of the frame.
Object* Engine::Instantiate(const Template& source, Transform* parent)
{
    Scene* scene = parent ? parent->GetObject().GetScene() : ActiveScene();
    Object* root = m_data->Build(source, scene, parent);
    FinishBuild({root});
    return root->IsDestroyed() ? nullptr : root;
}

Object* Engine::Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent)
{
    Scene* scene = parent ? parent->GetObject().GetScene() : ActiveScene();
    Object* root = m_data->Build(source, scene, parent);
    // Placed before FinishBuild so that OnCreate and OnEnable already see the final position.
    root->GetTransform().SetPositionAndRotation(position, rotation);
    FinishBuild({root});
    return root->IsDestroyed() ? nullptr : root;
}

// Enters the component in one list per hook bit, in registration order, which is also the calling
// order. With m_hooks = HOOK_UPDATE | HOOK_APP_QUIT it joins m_updates and m_appQuits and costs
// nothing in the other phases.
void Engine::RegisterComponent(Component* c)
{
    c->m_handleIndex = m_handles.Acquire(c);
    if (c->m_hooks & HOOK_UPDATE)
        m_updates.push_back(c);
    if (c->m_hooks & HOOK_LATE_UPDATE)
        m_lateUpdates.push_back(c);
    if (c->m_hooks & HOOK_PHYSICS_STEP)
        m_physicsSteps.push_back(c);
    if (c->m_hooks & HOOK_APP_PAUSE)
        m_appPauses.push_back(c);
    if (c->m_hooks & HOOK_APP_QUIT)
        m_appQuits.push_back(c);
}

// Works in three passes over all roots: clear m_building, set the active flags, run the hooks. The
// first must come before the second because CollectActivationChanges skips objects still being
// built, and the hooks come last so that those of one root find the other roots' flags settled.
void Engine::FinishBuild(const std::vector<Object*>& roots)
{
    std::vector<Object*> stack(roots.begin(), roots.end());
    while (!stack.empty())
    {
        Object* o = stack.back();
        stack.pop_back();
        o->m_building = false;
        for (Transform* child : o->m_transform->m_children)
            stack.push_back(&child->GetObject());
    }
    std::vector<Object*> changed;
    for (Object* root : roots)
    {
        Transform* parent = root->m_transform->m_parent;
        CollectActivationChanges(*root, !parent || parent->GetObject().m_activeInHierarchy, changed);
    }
    RunActivationHooks(changed);
}

void Engine::RefreshActivation(Object& root)
{
    std::vector<Object*> changed;
    Transform* parent = root.m_transform->m_parent;
    CollectActivationChanges(root, !parent || parent->GetObject().m_activeInHierarchy, changed);
    RunActivationHooks(changed);
}

// Updates the flags from the top down and lists the changed objects, parents before children. An
// object whose state stays the same ends the descent, since its children depend on nothing else
// above them. If a parent goes inactive, a child switched off itself was inactive already, so it
// and its subtree are left out.
void Engine::CollectActivationChanges(Object& o, bool parentActive, std::vector<Object*>& changed)
{
    if (o.m_building || o.m_destroyed)
        return;
    bool now = parentActive && o.m_activeSelf && !o.m_destroyRequested;
    // An object waiting for destruction can still be switched off, but once off it cannot come
    // back on.
    if (o.m_destroyRequested)
        now = o.m_activeInHierarchy && parentActive && o.m_activeSelf; // stays as it was until carried out
    if (now == o.m_activeInHierarchy)
        return;
    o.m_activeInHierarchy = now;
    changed.push_back(&o);
    for (Transform* child : o.m_transform->m_children)
        CollectActivationChanges(child->GetObject(), now, changed);
}

void Engine::RunActivationHooks(const std::vector<Object*>& changed)
{
    // Flags of the whole subtree are set first, so hooks see their children's final state.
    for (Object* o : changed)
    {
        // The flag is read now, not when the list was made, because an earlier hook may have
        // changed it again. The m_live checks keep a component from being enabled or disabled
        // twice.
        if (o->m_destroyed)
            continue;
        if (o->m_activeInHierarchy)
            RunEnableHooks(*o);
        else
            RunDisableHooks(*o);
    }
}

// Each component gets OnCreate and then OnEnable before the next one's turn. The snapshot is
// needed because hooks may add or remove components; destroyed ones stay readable in the
// graveyard. The object is checked again before each component, since a hook may have switched it
// off.
void Engine::RunEnableHooks(Object& o)
{
    std::vector<Component*> snapshot;
    snapshot.reserve(o.m_components.size());
    for (auto& c : o.m_components)
        snapshot.push_back(c.get());
    for (Component* c : snapshot)
    {
        if (!o.m_activeInHierarchy || o.m_destroyed)
            return;
        if (c->m_destroyed || c == o.m_transform)
            continue;
        // OnCreate runs once, when the object is first active, even if the component itself is
        // disabled. The flag is set first so that a nested activation does not repeat the call.
        if (!c->m_created)
        {
            c->m_created = true;
            c->OnCreate();
        }
        // Checked after OnCreate, which may have disabled or destroyed this component or
        // deactivated its object.
        if (!c->m_destroyed && c->m_enabled && !c->m_live && o.m_activeInHierarchy)
            Enable(*c);
    }
}

void Engine::RunDisableHooks(Object& o)
{
    std::vector<Component*> snapshot;
    for (auto& c : o.m_components)
        snapshot.push_back(c.get());
    for (Component* c : snapshot)
    {
        if (c->m_destroyed)
            continue;
        if (c->m_live)
            Disable(*c);
        // Also done for components that are not live, as a disabled one may still own running
        // sequences.
        m_sequences.StopAllOwnedBy(c);
    }
}

// OnStart does not run here but in the next StartPending. A component switched off and on before
// then is queued twice; m_started keeps the second entry from starting it again.
void Engine::Enable(Component& c)
{
    c.m_live = true;
    c.OnEnable();
    if (!c.m_started)
        m_pendingStart.emplace_back(&c);
}

void Engine::Disable(Component& c)
{
    c.m_live = false;
    c.OnDisable();
}

// Only marks and queues: the object keeps getting its calls until EndOfFrame carries the
// destruction out. Null and repeated requests do nothing.
void Engine::Destroy(Object* o)
{
    if (!o || o->m_destroyed || o->m_destroyRequested)
        return;
    o->m_destroyRequested = true;
    m_destroyObjects.emplace_back(o);
}

void Engine::Destroy(Component* c)
{
    if (!c || c->m_destroyed || c->m_destroyRequested)
        return;
    // An object cannot exist without its Transform, so destroying that destroys the object.
    if (c == c->m_object->m_transform)
        return Destroy(c->m_object);
    c->m_destroyRequested = true;
    m_destroyComponents.emplace_back(c);
}

// Runs the destruction hooks before returning, even if Destroy has already queued the object.
// Memory is still kept until FlushGraveyard.
void Engine::DestroyImmediate(Object* o)
{
    if (o && !o->m_destroyed)
        CarryOutDestroy(*o);
}

void Engine::DestroyImmediate(Component* c)
{
    if (!c || c->m_destroyed)
        return;
    if (c == c->m_object->m_transform)
        return DestroyImmediate(c->m_object);
    CarryOutDestroy(*c);
}

// Disables the whole tree before the first OnDestroy, so for a parent P with child C the order is
// P's OnDisable, C's OnDisable, P's OnDestroy, C's OnDestroy.
void Engine::CarryOutDestroy(Object& root)
{
    if (root.m_destroyed)
        return;
    std::vector<Object*> tree;
    std::vector<Object*> stack{&root};
    while (!stack.empty())
    {
        Object* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        o->m_destroyRequested = true;
        // Pushed in reverse so that the first child is popped first: children A, B go on as B, A
        // and come off as A, B.
        for (auto it = o->m_transform->m_children.rbegin(); it != o->m_transform->m_children.rend(); ++it)
            stack.push_back(&(*it)->GetObject());
    }
    for (Object* o : tree)
        if (o->m_activeInHierarchy)
        {
            o->m_activeInHierarchy = false;
            RunDisableHooks(*o);
        }
    for (Object* o : tree)
    {
        std::vector<Component*> snapshot;
        for (auto& c : o->m_components)
            snapshot.push_back(c.get());
        for (Component* c : snapshot)
        {
            m_sequences.StopAllOwnedBy(c);
            // A component whose object was never active had no OnCreate, so it gets no OnDestroy
            // either.
            if (c->m_created && !c->m_destroyed && c != o->m_transform)
                c->OnDestroy();
        }
    }
    // A hook may have destroyed this root itself in a nested call. Detaching comes before release,
    // or the parent or scene would keep a pointer to memory that is soon freed.
    if (!root.m_destroyed)
    {
        DetachFromParentOrScene(root);
        ReleaseTree(root);
    }
}

void Engine::CarryOutDestroy(Component& c)
{
    if (c.m_destroyed)
        return;
    if (c.m_live)
        Disable(c);
    m_sequences.StopAllOwnedBy(&c);
    if (c.m_created)
        c.OnDestroy();
    // Checked again because a hook may have destroyed the component meanwhile, and its handle must
    // be released only once.
    if (c.m_destroyed)
        return;
    c.m_destroyed = true;
    c.m_live = false;
    m_handles.Release(c.m_handleIndex);
    m_hookListsDirty |= c.m_hooks != 0;
    auto& list = c.m_object->m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end())
    {
        // Kept alive instead of freed, since hook lists and snapshots further up the call stack
        // may still point to it.
        m_componentGraveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

// Calls no hooks; it marks the tree destroyed and releases its handles. Skipping objects already
// destroyed keeps them from entering the graveyard, and being deleted, twice.
void Engine::ReleaseTree(Object& root)
{
    std::vector<Object*> stack{&root};
    while (!stack.empty())
    {
        Object* o = stack.back();
        stack.pop_back();
        if (o->m_destroyed)
            continue;
        for (Transform* child : o->m_transform->m_children)
            stack.push_back(&child->GetObject());
        o->m_destroyed = true;
        o->m_activeInHierarchy = false;
        for (auto& c : o->m_components)
        {
            if (c->m_destroyed)
                continue;
            c->m_destroyed = true;
            c->m_live = false;
            m_handles.Release(c->m_handleIndex);
            m_hookListsDirty |= c->m_hooks != 0;
        }
        m_handles.Release(o->m_handleIndex);
        m_objectGraveyard.push_back(o);
    }
}

// Leaves m_scene unchanged and the object in no list, so the caller must release it or attach it
// elsewhere.
void Engine::DetachFromParentOrScene(Object& o)
{
    Transform* t = o.m_transform;
    if (t->m_parent)
    {
        auto& siblings = t->m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->m_parent = nullptr;
    }
    else if (o.m_scene)
    {
        auto& roots = o.m_scene->m_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &o), roots.end());
    }
}

void Engine::SetSceneOfTree(Object& o, Scene* scene)
{
    o.m_scene = scene;
    for (Transform* child : o.m_transform->m_children)
        SetSceneOfTree(child->GetObject(), scene);
}

// Moves the whole tree, found by climbing to the root, even when a child is passed. No activation
// hooks are needed, since it is a root before and after.
void Engine::KeepAcrossLoads(Object* o)
{
    if (!o || o->m_destroyed)
        return;
    Object* root = o;
    while (root->m_transform->m_parent)
        root = &root->m_transform->m_parent->GetObject();
    if (root->m_scene == m_persistentScene)
        return;
    DetachFromParentOrScene(*root);
    m_persistentScene->m_roots.push_back(root);
    SetSceneOfTree(*root, m_persistentScene);
}

// Goes depth first, parents before children and siblings in order, inactive objects included,
// until the visitor returns true. The persistent scene comes last although it is the first in
// m_scenes.
void Engine::VisitObjects(const std::function<bool(Object&)>& visitor) const
{
    std::vector<Object*> stack;
    auto visitScene = [&](const Scene& scene)
    {
        for (auto it = scene.m_roots.rbegin(); it != scene.m_roots.rend(); ++it)
            stack.push_back(*it);
        while (!stack.empty())
        {
            Object* o = stack.back();
            stack.pop_back();
            if (o->m_destroyed)
                continue;
            if (visitor(*o))
                return true;
            auto& children = o->m_transform->m_children;
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(&(*it)->GetObject());
        }
        return false;
    };
    for (auto& scene : m_scenes)
        if (!scene->m_persistent && visitScene(*scene))
            return;
    visitScene(*m_persistentScene);
}

bool Engine::InHierarchyOrder(const Object& a, const Object& b) const
{
    // Each object's place from its scene down: the scene's rank (the kept-across-loads scene last),
    // then the sibling index at every level.
    auto place = [this](const Object& o)
    {
        std::vector<int> path;
        for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
            path.push_back(t->SiblingIndex());
        // One past the last scene index, so the persistent scene ranks after the others.
        int rank = static_cast<int>(m_scenes.size());
        if (o.GetScene() != m_persistentScene)
            for (size_t i = 0; i < m_scenes.size(); ++i)
                if (m_scenes[i].get() == o.GetScene())
                    rank = static_cast<int>(i);
        // The path was gathered from the object upwards, so the rank goes on last and the whole is
        // reversed. The first child of the third root in scene 1 gets {1, 2, 0}, its parent {1,
        // 2}.
        path.push_back(rank);
        std::reverse(path.begin(), path.end());
        return path;
    };
    // A parent comes before its children: a shorter path that is a prefix of the other sorts first.
    return place(a) < place(b);
}

// Returns the first match in hierarchy order; inactive objects are passed over, so a later active
// one of the same name is found.
Object* Engine::FindObject(std::string_view name) const
{
    Object* found = nullptr;
    VisitObjects(
        [&](Object& o)
        {
            if (o.IsActiveInHierarchy() && o.Name() == name)
                found = &o;
            return found != nullptr;
        });
    return found;
}

// ---------------------------------------------------------------- scenes

Scene* Engine::NewScene(const std::string& name, bool persistent)
{
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_id = m_nextSceneId++;
    scene->m_persistent = persistent;
    m_scenes.push_back(std::move(scene));
    return m_scenes.back().get();
}

// Erases from m_scenes, so callers must not be iterating over it; they collect the scene pointers
// first.
void Engine::RemoveScene(Scene* scene)
{
    for (Object* root : std::vector<Object*>(scene->m_roots))
        CarryOutDestroy(*root);
    m_scenes.erase(
        std::remove_if(m_scenes.begin(), m_scenes.end(), [&](auto& s) { return s.get() == scene; }),
        m_scenes.end());
}

// The oldest ordinary scene not being unloaded. When there is none, one is created despite the
// const, so m_scenes may grow during this call.
Scene* Engine::ActiveScene() const
{
    for (auto& scene : m_scenes)
        if (!scene->m_persistent && !scene->m_unloading)
            return scene.get();
    return const_cast<Engine*>(this)->NewScene("Untitled", false);
}

Scene* Engine::FindScene(std::string_view name) const
{
    for (auto& scene : m_scenes)
        if (!scene->m_persistent && !scene->m_unloading && scene->m_name == name)
            return scene.get();
    return nullptr;
}

bool Engine::CanLoadScene(const std::string& name) const
{
    return m_data->SceneExists(name);
}

// The description is read right away, but building waits for a later frame: a load requested
// during frame 7 is built at the start of frame 8.
void Engine::LoadScene(const std::string& name, LoadMode mode)
{
    auto desc = m_data->LoadSceneDesc(name);
    m_pendingLoads.push_back(PendingLoad{name, mode, std::move(desc), m_time.m_frameCount});
}

// Only marks the scene; EndOfFrame removes it. FindScene ignores it from now on, so new root
// objects go to another scene.
bool Engine::UnloadScene(const std::string& name)
{
    Scene* scene = FindScene(name);
    if (!scene)
        return false;
    scene->m_unloading = true;
    return true;
}

void Engine::ProcessPendingLoads()
{
    // Due loads are moved out first because hooks run while building may request more; those carry
    // the current frame number and wait for the next frame.
    std::vector<PendingLoad> due;
    for (auto it = m_pendingLoads.begin(); it != m_pendingLoads.end();)
    {
        if (it->m_requestFrame < m_time.m_frameCount)
        {
            due.push_back(std::move(*it));
            it = m_pendingLoads.erase(it);
        }
        else
            ++it;
    }
    for (PendingLoad& load : due)
    {
        if (load.m_mode == LoadMode::SINGLE)
        {
            std::vector<Scene*> old;
            for (auto& scene : m_scenes)
                if (!scene->m_persistent)
                    old.push_back(scene.get());
            // The old scenes' destruction hooks finish before anything of the new scene is built.
            // Persistent objects are untouched.
            for (Scene* scene : old)
                RemoveScene(scene);
            m_time.m_levelLoadTime = m_time.m_time;
        }
        Scene* scene = NewScene(load.m_name, false);
        std::vector<Object*> roots = m_data->BuildScene(*load.m_desc, *scene);
        FinishBuild(roots);
    }
}

// ---------------------------------------------------------------- frame

void Engine::RunFrame()
{
    ++m_time.m_frameCount;
    ProcessPendingLoads();
    // Components need m_started to be updated, so one first enabled during this frame's updates
    // gets OnStart and its first OnUpdate in the next frame.
    StartPending();
    AdvanceTime();
    RunFixedSteps();
    for (auto& system : m_systems)
        system->PollInput();
    const float deltaTime = static_cast<float>(m_time.m_deltaTime);
    // By index: hooks may add components, which join the list (and run this same phase).
    for (size_t i = 0; i < m_updates.size(); ++i)
    {
        Component* c = m_updates[i];
        if (c->m_live && c->m_started)
            c->OnUpdate(deltaTime);
    }
    m_sequences.ResumeDue();
    for (auto& system : m_systems)
        system->Animate(m_time.m_deltaTime, m_time.m_unscaledDeltaTime);
    for (size_t i = 0; i < m_lateUpdates.size(); ++i)
    {
        Component* c = m_lateUpdates[i];
        if (c->m_live && c->m_started)
            c->OnLateUpdate(deltaTime);
    }
    for (auto& system : m_systems)
        system->PlaceCamera();
    if (m_drawing)
        DrawNow();
    EndOfFrame();
}

void Engine::DrawNow()
{
    for (auto& system : m_systems)
        system->Render();
}

void Engine::StartPending()
{
    // Components enabled while starting others are started in this same phase.
    for (size_t i = 0; i < m_pendingStart.size(); ++i)
    {
        Component* c = m_pendingStart[i].Get();
        // A component disabled before its start is dropped here; Enable queues it again later
        // because m_started is still false.
        if (c && c->m_live && !c->m_started)
        {
            c->m_started = true;
            c->OnStart();
        }
    }
    m_pendingStart.clear();
}

void Engine::AdvanceTime()
{
    auto now = std::chrono::steady_clock::now();
    // The first frame has no predecessor to measure from and takes the configured time, as do all
    // frames in fixed mode. Otherwise the measured time is capped, so a long stall does not become
    // one huge step.
    double real = m_config.m_frameTime;
    if (!m_config.m_fixedFrameTime && !m_firstFrame)
        real = std::min(std::chrono::duration<double>(now - m_lastFrameStart).count(), Time::MAX_FRAME_TIME);
    m_firstFrame = false;
    m_lastFrameStart = now;
    m_time.m_unscaledDeltaTime = real;
    // With a real time of 0.02 and a scale of 0.5, game time advances 0.01. A scale of 0 stops
    // game time and the physics steps, while unscaled time runs on.
    m_time.m_deltaTime = real * m_time.m_timeScale;
    m_time.m_unscaledTime += real;
    m_time.m_time += m_time.m_deltaTime;
}

// Turns scaled frame time into whole physics steps and carries the rest over. If the step were
// 0.02, an accumulated 0.05 would run two steps and keep 0.01. Within a step, component hooks run
// before the systems.
void Engine::RunFixedSteps()
{
    m_time.m_fixedAccumulator += m_time.m_deltaTime;
    int steps = 0;
    while (m_time.m_fixedAccumulator + STEP_EPSILON >= Time::FIXED_STEP && steps < MAX_FIXED_STEPS_PER_FRAME)
    {
        m_time.m_fixedAccumulator -= Time::FIXED_STEP;
        ++steps;
        m_time.m_inPhysicsStep = true;
        for (size_t i = 0; i < m_physicsSteps.size(); ++i)
        {
            Component* c = m_physicsSteps[i];
            if (c->m_live && c->m_started)
                c->OnPhysicsStep(static_cast<float>(Time::FIXED_STEP));
        }
        for (auto& system : m_systems)
            system->PhysicsStep(Time::FIXED_STEP);
        m_time.m_inPhysicsStep = false;
    }
    // Drops the backlog after a capped frame so it cannot pile up: with 15 steps due, 10 run, one
    // is kept for the next frame and 4 are lost.
    if (steps == MAX_FIXED_STEPS_PER_FRAME)
        m_time.m_fixedAccumulator = std::min(m_time.m_fixedAccumulator, Time::FIXED_STEP);
}

void Engine::EndOfFrame()
{
    // Destruction hooks may ask for more destructions; they are carried out in this same pass.
    for (size_t guard = 0; guard < 64 && (!m_destroyObjects.empty() || !m_destroyComponents.empty()); ++guard)
    {
        // Moved out before the loop, as the hooks append to the same queue. Components go first,
        // so objects their hooks queue are handled in this same round.
        auto components = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& ref : components)
            if (Component* c = ref.Get())
                CarryOutDestroy(*c);
        auto objects = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (auto& ref : objects)
            if (Object* o = ref.Get())
                CarryOutDestroy(*o);
    }
    std::vector<Scene*> unloading;
    for (auto& scene : m_scenes)
        if (scene->m_unloading)
            unloading.push_back(scene.get());
    for (Scene* scene : unloading)
        RemoveScene(scene);
    // Runs after the scenes are removed so that their objects are freed in this frame too, and
    // outside component hooks, whose callers may still hold raw pointers.
    FlushGraveyard();
    for (auto& system : m_systems)
        system->EndOfFrame();
}

void Engine::FlushGraveyard()
{
    CompactHookLists(); // while the destroyed components can still be read
    for (Object* o : m_objectGraveyard)
    {
        delete o;
        --m_objectCount;
    }
    m_objectGraveyard.clear();
    m_componentGraveyard.clear();
}

// Erasing is put off until here because the phases walk these lists by index; removing an entry
// midway would shift the rest and skip one. The order of the remaining components is kept.
void Engine::CompactHookLists()
{
    if (!m_hookListsDirty)
        return;
    auto destroyed = [](const Component* c) { return c->m_destroyed; };
    for (auto* list : {&m_updates, &m_lateUpdates, &m_physicsSteps, &m_appPauses, &m_appQuits})
        std::erase_if(*list, destroyed);
    m_hookListsDirty = false;
}

// Systems are told before components. Only m_live is required, so a component may hear of a pause
// before its OnStart.
void Engine::SendAppPause(bool paused)
{
    for (auto& system : m_systems)
        system->AppPause(paused);
    for (size_t i = 0; i < m_appPauses.size(); ++i)
        if (Component* c = m_appPauses[i]; c->m_live)
            c->OnAppPause(paused);
}

void Engine::SendAppQuit()
{
    for (size_t i = 0; i < m_appQuits.size(); ++i)
        if (Component* c = m_appQuits[i]; c->m_live)
            c->OnAppQuit();
}

} // namespace platform
