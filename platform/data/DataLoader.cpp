/*
 * Turns JSON scenes, templates and assets into descriptions, and descriptions into live objects.
 * Parsing builds a tree of ObjectDesc in which template instances are already copied in and
 * overridden; ValidateTree then checks the field values while no object exists yet. Building takes
 * two passes over the same tree: BuildNode creates the objects and components, and ApplyTree
 * writes the fields, so a reference can point to an object that comes later in the file. A
 * LoadContext goes along with these passes and carries the place named in errors and the scope in
 * which object paths are looked up. Templates and assets are cached by path and shared afterwards,
 * while scenes are read anew on each call.
 */
#include "platform/data/DataLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/LayerTable.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace platform
{

namespace
{
const char* const SCENES = "scenes";
const char* const TEMPLATES = "templates";
const char* const ASSETS = "assets";
// Compared with the number of '/' in an object's path, which std::count gives as a signed value.
constexpr long MAX_DEPTH = 200;
// One level of objects costs two levels of JSON, the object and its "children" array, so 200
// nested objects need about 400. A tree that is somewhat too deep therefore reaches the check in
// ParseObject, whose error names the object, before it hits this limit.
constexpr int MAX_JSON_DEPTH = 1000;

// An empty path adds no separator, so the path of a root is just its name and the number of '/' in
// a path equals the number of parents.
std::string Join(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + "/" + name;
}

// Objects in a path are separated by '/'; an empty path names the scope root itself.
const ObjectDesc* FindChildPath(const ObjectDesc& from, std::string_view path)
{
    // Takes one name per round: "A/B" first looks for "A" among the children and leaves "B", then
    // looks for "B" below it and leaves nothing. Where siblings share a name the first one wins,
    // so the later ones cannot be reached by path.
    const ObjectDesc* current = &from;
    while (!path.empty())
    {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const ObjectDesc* next = nullptr;
        for (const ObjectDesc& child : current->m_children)
            if (child.m_name == name)
            {
                next = &child;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}
// A position or scale of an object: three numbers (or one for a uniform scale), each within limit.
void ReadTransformVector(const nlohmann::json& j, glm::vec3& out, double limit, LoadContext& ctx)
{
    if (j.is_number())
        out = glm::vec3(j.get<float>());
    else
        Codec<glm::vec3>::Read(j, out, ctx);
    // Checks the numbers as written, in double, and not the floats already stored. A single number
    // is wrapped in an array so that one loop serves both forms. The test is negated so that a
    // NaN, which compares false with everything, is refused too.
    for (const nlohmann::json& value : j.is_array() ? j : nlohmann::json::array({j}))
        if (!(std::abs(value.get<double>()) <= limit))
            ctx.Fail("out of range: every number within -" + std::to_string(static_cast<long>(limit)) +
                     " and " + std::to_string(static_cast<long>(limit)));
}
} // namespace

// ---------------------------------------------------------------- context

const TypeRegistry& LoadContext::Types() const
{
    return m_loader->Types();
}

// Never returns; callers rely on this and go on as if the failed condition could not hold. The
// place in the message comes from the context, so whoever walks over fields has to set m_file,
// m_objectPath and m_field before calling anything that may fail.
void LoadContext::Fail(const std::string& problem) const
{
    throw LoadError(m_file, m_objectPath, m_field, problem);
}

// Finds the description a path means, seen from the file that wrote the value. It gives
// descriptions, not objects, so it works the same while validating and while applying. It never
// yields a missing target: it fails instead.
const ObjectDesc& LoadContext::ResolvePath(const std::string& path) const
{
    if (!m_referencesAllowed || !m_ancestors)
        Fail("object references are not allowed here");
    // Walk outwards to the instance that is this value's scope.
    int wanted = m_scopeUp + 1;
    for (auto it = m_ancestors->rbegin(); it != m_ancestors->rend(); ++it)
    {
        if (!(*it)->m_instanceRoot)
            continue;
        if (--wanted == 0)
        {
            if (const ObjectDesc* found = FindChildPath(**it, path))
                return *found;
            Fail("no object \"" + path + "\" in this template");
        }
    }
    // Templates are validated and built without scene roots, so a path inside a template cannot
    // depend on the scene it is placed in.
    if (!m_sceneRoots)
        Fail("reference \"" + path + "\" reaches outside this template");
    // In a scene the first name picks a root and the rest is searched below it: "Shop/Door" takes
    // the root "Shop" and looks for "Door" among its children. An empty path matches nothing here,
    // since parsed names are never empty.
    std::string_view rest = path;
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    for (const ObjectDesc& root : *m_sceneRoots)
        if (root.m_name == first)
        {
            const ObjectDesc* found = FindChildPath(
                root, slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1));
            if (found)
                return *found;
            // Only the first root of that name is tried, even if a later one of the same name has
            // the rest of the path.
            break;
        }
    Fail("no object \"" + path + "\" in this scene");
}

// May be called only while applying: m_created is set by ApplyTree and by nothing else here. Gives
// nullptr for a description that was not built in this run.
Object* LoadContext::ObjectFor(const ObjectDesc& desc) const
{
    auto it = m_created->find(&desc);
    return it == m_created->end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- loader

DataLoader::DataLoader(Engine& engine, std::filesystem::path dataDir)
    : m_engine(engine), m_dataDir(std::move(dataDir))
{
}

DataLoader::~DataLoader() = default;

const TypeRegistry& DataLoader::Types() const
{
    return m_engine.Types();
}

// Checks the name twice: first as text, then as a real path after links are resolved. The file
// itself need not exist, as weakly_canonical accepts a missing tail; ReadJson reports that case.
std::filesystem::path DataLoader::Resolve(const std::string& folder, const std::string& name,
                                          const std::string& extension,
                                          const std::string& referringFile) const
{
    auto refuse = [&](const std::string& why)
    { throw LoadError(referringFile, "", "", "name \"" + name + "\" " + why); };
    if (name.empty())
        refuse("is empty");
    // A name starting with '/' would replace the base folder when joined with operator/, and a
    // backslash separates folders on Windows, where the split at '/' below would not see it.
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos || name.front() == '/')
        refuse("would leave the data folder");
    std::string_view rest = name;
    while (!rest.empty())
    {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..")
            refuse("would leave the data folder");
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    std::error_code error;
    std::filesystem::path base = std::filesystem::weakly_canonical(m_dataDir / folder, error);
    std::filesystem::path full;
    if (!error)
        full = std::filesystem::weakly_canonical(base / (name + extension), error);
    if (error)
        refuse("cannot be looked up: " + error.message()); // too long, and the like
    // Compares the paths part by part, not as text, so a folder "assets2" does not count as lying
    // inside "assets". Reaching the end of base means that full begins with all of it.
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end())
        refuse("would leave the data folder"); // through a link pointing outside
    return full;
}

// A name that Resolve refuses counts as a scene that does not exist, so callers can ask about any
// text without handling LoadError.
bool DataLoader::SceneExists(const std::string& name) const
{
    try
    {
        return std::filesystem::is_regular_file(Resolve(SCENES, name, ".json", "scene"));
    }
    catch (const LoadError&)
    {
        return false;
    }
}

nlohmann::json DataLoader::ReadJson(const std::filesystem::path& file, const std::string& shownName) const
{
    if (const std::string what = NotAFile(file); !what.empty())
        throw LoadError(shownName, "", "", "is " + what + ", not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(shownName, "", "", "file not found");
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // Copying, comparing and walking a JSON tree recurse: a tree deeper than any data needs is
    // refused while it is parsed, before anything can overflow the stack on it.
    auto limitDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&)
    {
        if (depth > MAX_JSON_DEPTH)
            throw LoadError(shownName, "", "", "values nested deeper than " + std::to_string(MAX_JSON_DEPTH));
        return true;
    };
    try
    {
        return nlohmann::json::parse(text, limitDepth);
    }
    catch (const nlohmann::json::parse_error& e)
    {
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i)
        {
            if (text[i] == '\n')
            {
                ++line;
                column = 1;
            }
            else
                ++column;
        }
        throw LoadError(shownName, "", "",
                        "not valid JSON at line " + std::to_string(line) + ", column " +
                            std::to_string(column));
    }
    catch (const nlohmann::json::exception& e)
    {
        // A number past what a double holds, and the like: the parser names no position.
        throw LoadError(shownName, "", "", std::string("not readable JSON: ") + e.what());
    }
}

// Parses all roots before validating the first, because a reference may name any root of the
// scene. A file without "objects" gives an empty scene.
std::shared_ptr<const SceneDesc> DataLoader::LoadSceneDesc(const std::string& name)
{
    std::string shown = std::string(SCENES) + "/" + name + ".json";
    std::filesystem::path file = Resolve(SCENES, name, ".json", shown);
    nlohmann::json j = ReadJson(file, shown);
    if (!j.is_object())
        throw LoadError(shown, "", "", "a scene file holds a JSON object");
    // Unknown keys are errors here as in objects and assets, so a misspelt field is reported and
    // not silently ignored.
    for (auto& [key, value] : j.items())
        if (key != "objects")
            throw LoadError(shown, "", key, "unknown field");
    const nlohmann::json& objects = j.value("objects", nlohmann::json::array());
    if (!objects.is_array())
        throw LoadError(shown, "", "objects", "expected an array of objects");
    auto desc = std::make_shared<SceneDesc>();
    desc->m_name = name;
    desc->m_file = shown;
    for (const auto& o : objects)
        desc->m_roots.push_back(ParseObject(o, shown, "", 0));
    std::vector<const ObjectDesc*> ancestors;
    for (const ObjectDesc& root : desc->m_roots)
        ValidateTree(&desc->m_roots, root, ancestors, root.m_name);
    return desc;
}

// Parsing a template calls this again for the templates nested in it; m_loading holds the paths
// under way, so a path met a second time before it is finished is a cycle. The result is shared by
// all who ask for the path and must not be changed; instances work on copies.
TemplateRef DataLoader::LoadTemplate(const std::string& path)
{
    if (auto it = m_templates.find(path); it != m_templates.end())
        return it->second;
    std::string shown = std::string(TEMPLATES) + "/" + path + ".json";
    std::filesystem::path file = Resolve(TEMPLATES, path, ".json", shown);
    if (m_loading.count(path))
        throw LoadError(shown, "", "", "template contains itself");
    m_loading.insert(path);
    try
    {
        nlohmann::json j = ReadJson(file, shown);
        auto t = std::make_shared<Template>();
        t->m_path = path;
        t->m_root = ParseObject(j, shown, "", 0);
        // Has to be set before ValidateTree runs, since ResolvePath recognises the template's own
        // scope by this mark.
        t->m_root.m_instanceRoot = true;
        std::vector<const ObjectDesc*> ancestors;
        ValidateTree(nullptr, t->m_root, ancestors, t->m_root.m_name);
        m_loading.erase(path);
        // Stored only once validation has passed, so a broken template is never handed out from
        // the cache and is read again on the next request.
        m_templates[path] = t;
        return t;
    }
    catch (...)
    {
        // Without this, a later attempt at a template that failed to load would be reported as
        // containing itself instead of with its real problem.
        m_loading.erase(path);
        throw;
    }
}

// With expected as nullptr an asset of any type is accepted. The file's "type" decides which class
// is created; expected is only compared with it at the end.
std::shared_ptr<const Asset> DataLoader::LoadAsset(const std::string& path, const TypeInfo* expected)
{
    std::string shown = std::string(ASSETS) + "/" + path + ".json";
    std::shared_ptr<const Asset> asset;
    if (auto it = m_assets.find(path); it != m_assets.end())
        asset = it->second;
    else
    {
        std::filesystem::path file = Resolve(ASSETS, path, ".json", shown);
        if (m_loadingAssets.count(path))
            throw LoadError(shown, "", "", "asset refers to itself");
        m_loadingAssets.insert(path);
        // Takes the path out of m_loadingAssets on every way out of the block, by an exception as
        // well, so that a failed load does not look like a cycle the next time.
        struct Done
        {
            std::set<std::string>& m_set;
            const std::string& m_path;
            ~Done() { m_set.erase(m_path); }
        } done{m_loadingAssets, path};
        nlohmann::json j = ReadJson(file, shown);
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            throw LoadError(shown, "", "type", "an asset file is a JSON object with its \"type\"");
        const TypeInfo* type = Types().Find(j["type"].get<std::string>());
        if (!type || !type->IsAsset())
            throw LoadError(shown, "", "type", "unknown asset type \"" + j["type"].get<std::string>() + "\"");
        std::unique_ptr<Asset> created = type->CreateAsset();
        LoadContext ctx;
        ctx.m_loader = this;
        ctx.m_file = shown;
        // An asset lies in no object tree, so there is nothing an object path could be resolved
        // against.
        ctx.m_referencesAllowed = false;
        for (auto& [key, value] : j.items())
        {
            if (key == "type")
                continue;
            const FieldInfo* field = type->FindField(key);
            ctx.m_field = key;
            if (!field)
                ctx.Fail("unknown field of " + type->Name());
            // All fields are validated before the first is applied, in two loops. The second loop
            // can therefore use FindField without testing its result.
            ctx.m_mode = LoadContext::Mode::VALIDATE;
            field->m_validate(value, ctx);
        }
        ctx.m_mode = LoadContext::Mode::APPLY;
        for (auto& [key, value] : j.items())
            if (key != "type")
                type->FindField(key)->m_apply(*created, value, ctx);
        ctx.m_field.clear();
        // Runs after all fields are applied but before m_assetPath is set and the asset is cached.
        // If it throws, nothing is kept.
        created->OnLoaded(ctx);
        created->m_assetPath = path;
        asset = std::move(created);
        m_assets[path] = asset;
    }
    // Stands outside the branch above so that an asset from the cache is checked against this
    // caller's type too; an earlier caller may have expected another one.
    if (expected && !expected->Is(*Types().Find(typeid(*asset))) &&
        !Types().Find(typeid(*asset))->Is(*expected))
        throw LoadError(shown, "", "type", "is not a " + expected->Name());
    return asset;
}

// ---------------------------------------------------------------- parsing

ObjectDesc DataLoader::ParseObject(const nlohmann::json& j, const std::string& file,
                                   const std::string& parentPath, int scopeOffset)
{
    // Starts from a copy of the template, if one is named, and lays the object's own keys over it:
    // plain fields replace, components and children are added, and overrides come last.
    if (!j.is_object())
        throw LoadError(file, parentPath, "", "an object is written as a JSON object");
    std::string name = "Object";
    if (j.contains("name"))
    {
        // Names are joined with '/' into paths, so a name containing one could never be found
        // again.
        if (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
            j["name"].get<std::string>().find('/') != std::string::npos)
            throw LoadError(file, parentPath, "name", "expected a non-empty name without '/'");
        name = j["name"].get<std::string>();
    }
    // The count of '/' here is the number of parents: an object with 199 parents passes and one
    // with 200 is refused. LoadTemplate parses with an empty parent path, so the count starts anew
    // in each template file.
    const std::string path = Join(parentPath, name);
    // Deeper trees than any scene needs would only exhaust the stack of the recursive passes below.
    if (std::count(path.begin(), path.end(), '/') >= MAX_DEPTH)
        throw LoadError(file, path, "children", "objects nested deeper than " + std::to_string(MAX_DEPTH));
    static const char* const KEYS[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                       "scale", "components", "children", "template", "overrides"};
    for (auto& [key, value] : j.items())
        if (std::find_if(std::begin(KEYS), std::end(KEYS),
                         [&name = key](const char* k) { return name == k; }) == std::end(KEYS))
            throw LoadError(file, path, key, "unknown field of an object");

    LoadContext ctx;
    ctx.m_loader = this;
    ctx.m_file = file;
    ctx.m_objectPath = path;
    ctx.m_referencesAllowed = false;

    ObjectDesc desc;
    bool isInstance = j.contains("template");
    // Tells how many instance roots lie between an object and the scope of the file being parsed.
    // What is written inside an instance sits one root deeper, hence the step by one below;
    // ResolvePath later skips as many roots to get back to the file's own scope.
    int childOffset = scopeOffset;
    if (isInstance)
    {
        ctx.m_field = "template";
        if (!j["template"].is_string())
            ctx.Fail("expected a template path");
        TemplateRef t;
        try
        {
            t = LoadTemplate(j["template"].get<std::string>());
        }
        catch (const LoadError& e)
        {
            // Reports the nested error again from the place of the instance, so the message shows
            // both the file that uses the template and the problem inside it.
            ctx.Fail(std::string("template does not load: ") + e.what());
        }
        // A full copy, because the lines below change it while the cached template serves other
        // instances.
        desc = t->m_root;
        desc.m_instanceRoot = true;
        childOffset = scopeOffset + 1;
        if (!j.contains("name"))
            name = desc.m_name;
    }
    else if (j.contains("overrides"))
        throw LoadError(file, path, "overrides", "only a template instance has overrides");
    desc.m_name = name;

    // Keys that are not written leave the template's value, or the default of ObjectDesc, as it
    // is.
    for (const char* key : {"tag", "layer", "active", "position", "rotation", "scale"})
        if (j.contains(key))
            ReadObjectField(key, j[key], desc, ctx);
    // These are appended even when the template already has a component of the same type. Changing
    // the template's own component takes an entry in "overrides".
    if (j.contains("components"))
        ParseComponents(desc, j["components"], file, path, childOffset);
    if (j.contains("children"))
    {
        if (!j["children"].is_array())
            throw LoadError(file, path, "children", "expected an array of objects");
        for (const auto& child : j["children"])
            desc.m_children.push_back(ParseObject(child, file, path, childOffset));
    }
    // Done last, so that overrides also reach the components and children added just above. It is
    // given scopeOffset and not childOffset because ApplyOverrides counts the instance itself.
    if (j.contains("overrides"))
        ApplyOverrides(desc, j["overrides"], file, path, scopeOffset);
    return desc;
}

// Shared by objects and overrides so that both accept the same values. Gives false for a key it
// does not know and leaves it to the caller whether that is an error.
bool DataLoader::ReadObjectField(const std::string& key, const nlohmann::json& value, ObjectDesc& desc,
                                 LoadContext& ctx) const
{
    ctx.m_field = key;
    if (key == "tag")
        Codec<std::string>::Read(value, desc.m_tag, ctx);
    else if (key == "layer")
    {
        if (value.is_string())
        {
            desc.m_layer = m_engine.Layers().NameToLayer(value.get<std::string>());
            if (desc.m_layer < 0)
                ctx.Fail("unknown layer \"" + value.get<std::string>() + "\"");
        }
        else if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < LayerTable::COUNT)
            desc.m_layer = value.get<int>();
        else
            ctx.Fail("expected a layer name or a number from 0 to 31");
    }
    else if (key == "active")
        Codec<bool>::Read(value, desc.m_active, ctx);
    else if (key == "position")
    {
        // ReadTransformVector would take a single number for all three axes, which is meant for
        // scales only.
        if (value.is_number())
            ctx.Fail("expected an array of 3 numbers");
        ReadTransformVector(value, desc.m_position, MAX_COORDINATE, ctx);
    }
    else if (key == "rotation")
        Codec<glm::quat>::Read(value, desc.m_rotation, ctx);
    else if (key == "scale")
        ReadTransformVector(value, desc.m_scale, MAX_SCALE, ctx);
    else
        return false;
    return true;
}

// Each key is a path below the instance, the empty one being the instance itself. Names cannot be
// overridden, so no entry can change what the path of another entry finds.
void DataLoader::ApplyOverrides(ObjectDesc& instance, const nlohmann::json& overrides,
                                const std::string& file, const std::string& path, int scopeOffset)
{
    if (!overrides.is_object())
        throw LoadError(file, path, "overrides", "expected an object of object paths");
    for (auto& [target, changes] : overrides.items())
    {
        const std::string targetPath = Join(path, target);
        // Find the target and count the instances crossed on the way, the instance itself included.
        ObjectDesc* node = &instance;
        // An override's references belong to the file that wrote it, however deep its target lies.
        // For "Door/Lock", where Door is itself an instance and Lock is not, the count goes from 1
        // to 2 at Door. With a scopeOffset of 0 the fields get a scopeUp of 2, and ResolvePath
        // skips both Door and this instance.
        int crossed = 1;
        std::string_view rest = target;
        while (!rest.empty())
        {
            size_t slash = rest.find('/');
            std::string_view name = rest.substr(0, slash);
            ObjectDesc* next = nullptr;
            for (ObjectDesc& child : node->m_children)
                if (child.m_name == name)
                {
                    next = &child;
                    break;
                }
            if (!next)
                throw LoadError(file, targetPath, "overrides", "no such object in the template");
            node = next;
            if (node->m_instanceRoot)
                ++crossed;
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        if (!changes.is_object())
            throw LoadError(file, targetPath, "overrides", "expected an object of changes");
        LoadContext ctx;
        ctx.m_loader = this;
        ctx.m_file = file;
        ctx.m_objectPath = targetPath;
        ctx.m_referencesAllowed = false;
        for (auto& [key, value] : changes.items())
        {
            ctx.m_field = key;
            // What an override changes of an object is read as the object's own fields are.
            if (ReadObjectField(key, value, *node, ctx))
                continue;
            if (key == "components")
            {
                if (!value.is_object())
                    ctx.Fail("expected an object of component types");
                for (auto& [typeName, fields] : value.items())
                {
                    ComponentDesc* component = nullptr;
                    // Takes the first component with exactly this type name; a second one of the
                    // same type on the object cannot be overridden.
                    for (ComponentDesc& c : node->m_components)
                        if (c.m_type->Name() == typeName)
                        {
                            component = &c;
                            break;
                        }
                    if (!component)
                        throw LoadError(file, targetPath, typeName, "no component of this type to override");
                    // With allowType false, "type" is treated like any other field name, since an
                    // override cannot turn a component into another type.
                    ParseFieldsInto(*component, fields, file, targetPath, crossed + scopeOffset, false);
                }
            }
            else
                ctx.Fail("unknown field of an override");
        }
    }
}

void DataLoader::ParseComponents(ObjectDesc& desc, const nlohmann::json& list, const std::string& file,
                                 const std::string& path, int scopeUp)
{
    if (!list.is_array())
        throw LoadError(file, path, "components", "expected an array of components");
    for (const auto& c : list)
    {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw LoadError(file, path, "components", "each component is an object with its \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = Types().Find(typeName);
        // Components and assets share one registry, so an asset type is found here as well and has
        // to be turned away.
        if (!type || type->IsAsset())
            throw LoadError(file, path, "type", "unknown component type \"" + typeName + "\"");
        ComponentDesc component;
        component.m_type = type;
        ParseFieldsInto(component, c, file, path, scopeUp, true);
        // The order is kept from the file, and ApplyTree depends on it to match descriptions with
        // built components.
        desc.m_components.push_back(std::move(component));
    }
}

// Stores the raw JSON and does not decode it: references can be resolved only when the whole tree
// is there. Along with the value go its file and scope, because after an override the fields of
// one component may come from different files.
void DataLoader::ParseFieldsInto(ComponentDesc& component, const nlohmann::json& fields,
                                 const std::string& file, const std::string& path, int scopeUp,
                                 bool allowType)
{
    if (!fields.is_object())
        throw LoadError(file, path, component.m_type->Name(), "expected an object of fields");
    for (auto& [key, value] : fields.items())
    {
        if (allowType && key == "type")
            continue;
        // Handled before the field lookup, so every component type accepts it without declaring
        // such a field.
        if (key == "enabled")
        {
            if (!value.is_boolean())
                throw LoadError(file, path, component.m_type->Name() + ".enabled", "expected true or false");
            component.m_enabled = value.get<bool>();
            continue;
        }
        const FieldInfo* info = component.m_type->FindField(key);
        if (!info)
            throw LoadError(file, path, key, "unknown field of " + component.m_type->Name());
        FieldValue fv{info, value, scopeUp, file};
        bool replaced = false;
        for (FieldValue& existing : component.m_fields)
            if (existing.m_info == info)
            {
                // Replaces the value in place, together with its file and scope. A component so
                // holds at most one value per field, and the overridden value is neither validated
                // nor applied.
                existing = fv;
                replaced = true;
            }
        if (!replaced)
            component.m_fields.push_back(std::move(fv));
    }
}

// Fields taken over from a template are checked again inside each tree that uses it, since
// overrides may have changed them and references now run through the new ancestors. ancestors
// holds the path from the root down to node; each call removes what it added. After an exception
// it is left as it is, which does no harm as the callers own it as a local.
void DataLoader::ValidateTree(const std::vector<ObjectDesc>* sceneRoots, const ObjectDesc& node,
                              std::vector<const ObjectDesc*>& ancestors, const std::string& path)
{
    ancestors.push_back(&node);
    LoadContext ctx;
    ctx.m_loader = this;
    ctx.m_mode = LoadContext::Mode::VALIDATE;
    ctx.m_sceneRoots = sceneRoots;
    ctx.m_ancestors = &ancestors;
    ctx.m_objectPath = path;
    for (const ComponentDesc& component : node.m_components)
        for (const FieldValue& fv : component.m_fields)
        {
            ctx.m_file = fv.m_file;
            ctx.m_field = fv.m_info->m_name;
            ctx.m_scopeUp = fv.m_scopeUp;
            fv.m_info->m_validate(fv.m_value, ctx);
        }
    for (const ObjectDesc& child : node.m_children)
        ValidateTree(sceneRoots, child, ancestors, Join(path, child.m_name));
    ancestors.pop_back();
}

// ---------------------------------------------------------------- building

Object* DataLoader::BuildNode(const ObjectDesc& desc, Scene* scene, Transform* parent,
                              std::unordered_map<const ObjectDesc*, Object*>& created)
{
    // Creates the object, its components and everything below it, but writes no component field
    // yet: the objects that fields refer to may not exist so far.
    Object* o = m_engine.NewObject(desc.m_name, scene, parent, true);
    o->m_tag = desc.m_tag;
    o->m_layer = desc.m_layer;
    o->m_activeSelf = desc.m_active;
    Transform& t = o->GetTransform();
    t.SetLocalPosition(desc.m_position);
    t.SetLocalRotation(desc.m_rotation);
    t.SetLocalScale(desc.m_scale);
    for (const ComponentDesc& c : desc.m_components)
    {
        std::unique_ptr<Component> component = c.m_type->Create();
        // Set before Attach, so the component already has its state from the data when the object
        // receives it.
        component->m_enabled = c.m_enabled;
        o->Attach(std::move(component));
    }
    // The key is the address of the description, so the tree must stay in place until ApplyTree is
    // done. The map belongs to one build, which keeps several builds of the same template apart.
    created[&desc] = o;
    for (const ObjectDesc& child : desc.m_children)
        BuildNode(child, scene, &t, created);
    return o;
}

void DataLoader::ApplyTree(const std::vector<ObjectDesc>* sceneRoots, const ObjectDesc& node,
                           std::vector<const ObjectDesc*>& ancestors,
                           const std::unordered_map<const ObjectDesc*, Object*>& created)
{
    ancestors.push_back(&node);
    Object* o = created.at(&node);
    LoadContext ctx;
    ctx.m_loader = this;
    ctx.m_mode = LoadContext::Mode::APPLY;
    ctx.m_sceneRoots = sceneRoots;
    ctx.m_ancestors = &ancestors;
    ctx.m_created = &created;
    // The object came with its Transform before BuildNode attached anything, so the component
    // described at index 0 sits at index 1. This holds as long as BuildNode attaches one component
    // per description, in the same order.
    for (size_t i = 0; i < node.m_components.size(); ++i)
        ApplyFields(*o->m_components[i + 1], node.m_components[i], ctx);
    for (const ObjectDesc& child : node.m_children)
        ApplyTree(sceneRoots, child, ancestors, created);
    ancestors.pop_back();
}

void DataLoader::ApplyFields(Reflected& target, const ComponentDesc& desc, LoadContext& ctx)
{
    for (const FieldValue& fv : desc.m_fields)
    {
        ctx.m_file = fv.m_file;
        ctx.m_field = fv.m_info->m_name;
        ctx.m_scopeUp = fv.m_scopeUp;
        fv.m_info->m_apply(target, fv.m_value, ctx);
    }
}

// Builds all roots before applying fields to any, so the first root can refer to the last one. The
// roots are returned in the order of the file.
std::vector<Object*> DataLoader::BuildScene(const SceneDesc& desc, Scene& scene)
{
    std::unordered_map<const ObjectDesc*, Object*> created;
    std::vector<Object*> roots;
    for (const ObjectDesc& root : desc.m_roots)
        roots.push_back(BuildNode(root, &scene, nullptr, created));
    std::vector<const ObjectDesc*> ancestors;
    for (const ObjectDesc& root : desc.m_roots)
        ApplyTree(&desc.m_roots, root, ancestors, created);
    return roots;
}

// Each call makes a fresh set of objects from the shared description. Without scene roots,
// references stay within the new objects.
Object* DataLoader::Build(const Template& source, Scene* scene, Transform* parent)
{
    std::unordered_map<const ObjectDesc*, Object*> created;
    Object* root = BuildNode(source.m_root, scene, parent, created);
    std::vector<const ObjectDesc*> ancestors;
    ApplyTree(nullptr, source.m_root, ancestors, created);
    return root;
}

// ---------------------------------------------------------------- codecs defined out of line

void Codec<TemplateRef>::Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx)
{
    if (j.is_null())
    {
        out.reset();
        return;
    }
    if (!j.is_string())
        ctx.Fail("expected a template path or null");
    try
    {
        // Runs both when validating and when applying; the second time the template comes from the
        // cache. A template that does not load is thus reported while the data is being checked,
        // with the field that names it.
        out = ctx.Loader().LoadTemplate(j.get<std::string>());
    }
    catch (const LoadError& e)
    {
        ctx.Fail(std::string("template does not load: ") + e.what());
    }
}

// Used in both modes: the checks run each time, but out is written only when applying, because
// there are no objects to point to before.
void Codec<Binding>::Read(const nlohmann::json& j, Binding& out, LoadContext& ctx)
{
    if (!j.is_object())
        ctx.Fail("a binding is an object with \"target\", \"component\", \"operation\" and \"argument\"");
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "operation" && key != "argument")
            ctx.Fail("unknown key \"" + key + "\" in a binding");
    if (!j.contains("target") || !j["target"].is_string() || !j.contains("component") ||
        !j["component"].is_string() || !j.contains("operation") || !j["operation"].is_string())
        ctx.Fail("a binding needs \"target\", \"component\" and \"operation\" as strings");
    const std::string typeName = j["component"].get<std::string>();
    const TypeInfo* type = ctx.Types().Find(typeName);
    if (!type || type->IsAsset())
        ctx.Fail("binding names unknown component type \"" + typeName + "\"");
    const OperationInfo* op = type->FindOperation(j["operation"].get<std::string>());
    if (!op)
        ctx.Fail(typeName + " has no bindable operation \"" + j["operation"].get<std::string>() + "\"");
    const ObjectDesc& target = ctx.ResolvePath(j["target"].get<std::string>());
    // Looks at the target's description, as the object does not exist yet. A binding to an object
    // without the component would otherwise do nothing at run time and go unnoticed.
    if (ctx.Validating())
    {
        bool has = false;
        for (const ComponentDesc& c : target.m_components)
            has = has || c.m_type->Is(*type);
        if (!has)
            ctx.Fail("binding target \"" + j["target"].get<std::string>() + "\" has no " + typeName);
    }
    Argument arg;
    arg.m_kind = op->m_kind;
    // A missing argument is read as null, which is what an operation without argument expects. The
    // null needs a name of its own because a refers to it.
    const nlohmann::json none;
    const nlohmann::json& a = j.contains("argument") ? j["argument"] : none;
    if (!detail::ReadPlainArgument(a, arg, op->m_name, ctx))
        Codec<Ref<Object>>::Read(a, arg.m_object, ctx);
    // Returns only now so that the argument has been checked as well.
    if (ctx.Validating())
        return;
    out.m_target = Ref<Object>(ctx.ObjectFor(target));
    out.m_type = type;
    out.m_operation = op;
    out.m_argument = std::move(arg);
}

void Binding::Invoke() const
{
    Object* target = m_target.Get();
    if (!target || !m_operation)
        return;
    // The component is looked up at each call because the binding keeps only the object and the
    // type; a component that has gone in the meantime is simply not found.
    if (Component* c = m_type->FindOn(*target))
        m_operation->m_invoke(*c, m_argument);
}

// Calls them in the order of the list. An operation must not add to or remove from the list it is
// being called from, as the loop is still walking it.
void InvokeAll(const std::vector<Binding>& bindings)
{
    for (const Binding& b : bindings)
        b.Invoke();
}

namespace detail
{
// The caller sets arg.m_kind beforehand, and it decides how the JSON is read. False means that
// nothing was read and the argument is an object reference, which the caller reads itself.
bool ReadPlainArgument(const nlohmann::json& a, Argument& arg, const std::string& operation, LoadContext& ctx)
{
    switch (arg.m_kind)
    {
    case Argument::Kind::NONE:
        if (!a.is_null())
            ctx.Fail(operation + " takes no argument");
        return true;
    case Argument::Kind::INT:
        Codec<int>::Read(a, arg.m_int, ctx);
        return true;
    case Argument::Kind::FLOAT:
        Codec<float>::Read(a, arg.m_float, ctx);
        return true;
    case Argument::Kind::BOOL:
        Codec<bool>::Read(a, arg.m_bool, ctx);
        return true;
    case Argument::Kind::STRING:
        Codec<std::string>::Read(a, arg.m_string, ctx);
        return true;
    case Argument::Kind::OBJECT:
        return false;
    }
    return false;
}

// Takes "#RRGGBB" or "#RRGGBBAA" and leaves out untouched when it gives false. "#FF8000" has three
// pairs, giving 255, 128 and 0; alpha keeps its 255, so the result is about (1, 0.5, 0, 1).
bool ParseHexColour(const std::string& text, glm::vec4& out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    unsigned values[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i)
    {
        std::string part = text.substr(1 + i * 2, 2);
        // std::stoul alone would be too lenient: it skips leading spaces and takes a sign, so "+F"
        // would pass as 15, and it throws on text without any digit.
        if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        values[i] = static_cast<unsigned>(std::stoul(part, nullptr, 16));
    }
    out = glm::vec4(values[0], values[1], values[2], values[3]) / 255.0f;
    return true;
}

glm::quat EulerDegrees(const glm::vec3& degrees)
{
    // Applied z, then x, then y: yaw on the outside, so [x, y, z] reads as pitch, heading, roll.
    glm::vec3 r = glm::radians(degrees);
    // The rightmost factor acts first. [0, 90, 0] leaves only the turn about y, which takes the
    // forward axis (0, 0, 1) to (1, 0, 0).
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
} // namespace detail

} // namespace platform
