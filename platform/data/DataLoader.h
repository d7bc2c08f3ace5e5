#pragma once

#include "platform/data/LoadError.h"
#include "platform/data/ObjectDesc.h"
#include "platform/data/Template.h"
#include "platform/data/TypeRegistry.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform
{

class Engine;
class Scene;
class DataLoader;

// What a field reader needs while a file is validated (nothing is created yet) or applied (objects
// exist and references resolve to them).
class LoadContext
{
public:
    enum class Mode
    {
        VALIDATE,
        APPLY
    };

    Mode GetMode() const { return m_mode; }
    bool Validating() const { return m_mode == Mode::VALIDATE; }
    DataLoader& Loader() const { return *m_loader; }
    const TypeRegistry& Types() const;
    [[noreturn]] void Fail(const std::string& problem) const;

    // The object a path in the current field names; fails when there is none or references are not
    // allowed here.
    const ObjectDesc& ResolvePath(const std::string& path) const;
    // The created object for a described one (apply mode only).
    Object* ObjectFor(const ObjectDesc& desc) const;

private:
    friend class DataLoader;
    Mode m_mode = Mode::VALIDATE;
    DataLoader* m_loader = nullptr;
    std::string m_file;
    std::string m_objectPath;
    std::string m_field;
    // Reference scopes: the chain of ancestors of the current object, and the file's roots.
    const std::vector<ObjectDesc>* m_sceneRoots = nullptr;
    const std::vector<const ObjectDesc*>* m_ancestors = nullptr;
    int m_scopeUp = 0;
    bool m_referencesAllowed = true;
    const std::unordered_map<const ObjectDesc*, Object*>* m_created = nullptr;
};

// Reads scenes, templates and assets from the data folder. Every file is validated whole before
// anything of it is created; a fault is a LoadError naming the file, object path and field.
class DataLoader
{
public:
    // Farthest an object's position may lie from its parent along any axis, and the largest scale it
    // may take: far more than any scene needs (a level is tens of units, a screen some thousand
    // points), far less than the numbers a stray keystroke makes, which break physics and the bot.
    static constexpr double MAX_COORDINATE = 1e5;
    static constexpr double MAX_SCALE = 1e4;

    DataLoader(Engine& engine, std::filesystem::path dataDir);
    ~DataLoader();

    const std::filesystem::path& DataDir() const { return m_dataDir; }
    bool SceneExists(const std::string& name) const;
    std::shared_ptr<const SceneDesc> LoadSceneDesc(const std::string& name);
    TemplateRef LoadTemplate(const std::string& path);
    std::shared_ptr<const Asset> LoadAsset(const std::string& path, const TypeInfo* expected = nullptr);
    template <class T> std::shared_ptr<const T> LoadAsset(const std::string& path)
    {
        return std::dynamic_pointer_cast<const T>(LoadAsset(path, Types().Find<T>()));
    }
    // A path inside the data folder for a resource name; throws LoadError when the name would leave it.
    std::filesystem::path Resolve(const std::string& folder, const std::string& name,
                                  const std::string& extension, const std::string& referringFile) const;

    const TypeRegistry& Types() const;

    // Builds objects for a validated description; hooks are left to the engine.
    std::vector<Object*> BuildScene(const SceneDesc& desc, Scene& scene);
    Object* Build(const Template& source, Scene* scene, Transform* parent);

private:
    nlohmann::json ReadJson(const std::filesystem::path& file, const std::string& shownName) const;
    // scopeOffset: how many template instances out from this object its own file's scope lies.
    ObjectDesc ParseObject(const nlohmann::json& j, const std::string& file, const std::string& parentPath,
                           int scopeOffset);
    void ApplyOverrides(ObjectDesc& instance, const nlohmann::json& overrides, const std::string& file,
                        const std::string& path, int scopeOffset);
    void ParseComponents(ObjectDesc& desc, const nlohmann::json& list, const std::string& file,
                         const std::string& path, int scopeUp);
    void ParseFieldsInto(ComponentDesc& component, const nlohmann::json& fields, const std::string& file,
                         const std::string& path, int scopeUp, bool allowType);
    void ValidateTree(const std::vector<ObjectDesc>* sceneRoots, const ObjectDesc& node,
                      std::vector<const ObjectDesc*>& ancestors, const std::string& path);
    Object* BuildNode(const ObjectDesc& desc, Scene* scene, Transform* parent,
                      std::unordered_map<const ObjectDesc*, Object*>& created);
    void ApplyTree(const std::vector<ObjectDesc>* sceneRoots, const ObjectDesc& node,
                   std::vector<const ObjectDesc*>& ancestors,
                   const std::unordered_map<const ObjectDesc*, Object*>& created);
    void ApplyFields(Reflected& target, const ComponentDesc& desc, LoadContext& ctx);

    Engine& m_engine;
    std::filesystem::path m_dataDir;
    std::map<std::string, TemplateRef> m_templates;
    std::map<std::string, std::shared_ptr<const Asset>> m_assets;
    std::set<std::string> m_loading;       // templates being loaded, to refuse cycles
    std::set<std::string> m_loadingAssets; // assets being loaded, likewise
};

} // namespace platform
