/*
 * Reads mixers, and references to their groups and snapshots, from data and answers lookups on the
 * result. Each field's codec checks what it can see alone and fails at the first fault; a snapshot
 * naming an unknown group involves both fields, so Problems finds it, and ReferredMixer runs that
 * check before a reference is resolved. A resolved reference is the mixer plus an index into its
 * list, so list order carries meaning. The code after each check relies on Fail not returning.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/data/Registration.h"

#include <algorithm>

namespace platform
{

namespace
{
// Refusing unknown keys means a misspelt optional key, such as "volum", fails the load instead of
// quietly leaving the default in place.
void CheckKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& what,
               LoadContext& ctx)
{
    if (!j.is_object())
        ctx.Fail("expected " + what);
    for (auto& [key, value] : j.items())
        if (std::find_if(keys.begin(), keys.end(), [&name = key](const char* k) { return name == k; }) ==
            keys.end())
            ctx.Fail("unknown key \"" + key + "\" in " + what);
}

// Refuses a value out of range instead of clamping it. The test is made on the double, before
// narrowing: 1.00000001 fails here, though as a float it would round to 1.
float Volume(const nlohmann::json& v, const std::string& where, LoadContext& ctx)
{
    if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
        ctx.Fail(where + ": expected a volume from 0 to 1");
    return v.get<float>();
}

std::string NameOf(const nlohmann::json& j, const std::string& what, LoadContext& ctx)
{
    // The order of these tests matters: operator[] on a const json needs the key to exist, and
    // get<std::string> needs a string.
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        ctx.Fail(what + " needs a \"name\"");
    return j["name"].get<std::string>();
}

// Loads the mixer a reference names and checks it whole, so faults between its fields show here.
std::shared_ptr<const audio::AudioMixer> ReferredMixer(const nlohmann::json& j, const char* key,
                                                       LoadContext& ctx)
{
    // The key is "group" or "snapshot"; it is both the second permitted key and part of the
    // message. Callers deal with null before coming here.
    CheckKeys(j, {"mixer", key}, std::string("{\"mixer\": path, \"") + key + "\": name} or null", ctx);
    if (!j.contains("mixer") || !j.contains(key) || !j[key].is_string())
        ctx.Fail(std::string("expected {\"mixer\": path, \"") + key + "\": name} or null");
    std::shared_ptr<const audio::AudioMixer> mixer;
    Codec<std::shared_ptr<const audio::AudioMixer>>::Read(j["mixer"], mixer, ctx);
    if (!mixer)
        ctx.Fail("expected a mixer");
    // Only the first problem is reported, since Fail ends the load of this reference.
    if (auto problems = mixer->Problems(); !problems.empty())
        ctx.Fail("mixer \"" + mixer->AssetPath() + "\": " + problems.front());
    return mixer;
}
} // namespace

template <> struct Codec<audio::AudioMixer::GroupList>
{
    static void Read(const nlohmann::json& j, audio::AudioMixer::GroupList& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.empty())
            ctx.Fail("expected an array of groups, the root first");
        // Duplicate checks and parent indices both work on this list, so entries left from an
        // earlier read would give false duplicates and shift the indices.
        out.m_list.clear();
        for (size_t i = 0; i < j.size(); ++i)
        {
            const std::string what = "group " + std::to_string(i);
            CheckKeys(j[i], {"name", "volume", "parent"}, what, ctx);
            audio::AudioMixer::Group g;
            g.m_name = NameOf(j[i], what, ctx);
            // Names must be unique because references and snapshots find a group by name, and
            // FindGroup stops at the first match.
            for (const auto& earlier : out.m_list)
                if (earlier.m_name == g.m_name)
                    ctx.Fail("two groups are named \"" + g.m_name + "\"");
            if (j[i].contains("volume"))
                g.m_volume = Volume(j[i]["volume"], what, ctx);
            if (i == 0 && j[i].contains("parent"))
                ctx.Fail("the first group is the root and has no parent");
            if (i > 0)
            {
                // Without a "parent" key the group hangs directly under the root.
                g.m_parent = 0;
                if (j[i].contains("parent"))
                {
                    const auto& p = j[i]["parent"];
                    // Only groups already stored are searched, and this one is not stored yet, so
                    // a parent's index is lower than its child's and no cycle can form. With
                    // Master, Music and then Drums under "Music", Drums gets parent 1. A parent
                    // that is not a string matches nothing and fails the same way.
                    auto found = std::find_if(out.m_list.begin(), out.m_list.end(),
                                              [&](const auto& e)
                                              { return p.is_string() && e.m_name == p.get<std::string>(); });
                    if (found == out.m_list.end())
                        ctx.Fail(what + " \"" + g.m_name + "\": the parent must name an earlier group");
                    g.m_parent = static_cast<int>(found - out.m_list.begin());
                }
            }
            out.m_list.push_back(std::move(g));
        }
    }
};

template <> struct Codec<audio::AudioMixer::SnapshotList>
{
    static void Read(const nlohmann::json& j, audio::AudioMixer::SnapshotList& out, LoadContext& ctx)
    {
        if (!j.is_array())
            ctx.Fail("expected an array of snapshots");
        out.m_list.clear();
        for (size_t i = 0; i < j.size(); ++i)
        {
            const std::string what = "snapshot " + std::to_string(i);
            CheckKeys(j[i], {"name", "volumes"}, what, ctx);
            audio::AudioMixer::Snapshot s;
            s.m_name = NameOf(j[i], what, ctx);
            for (const auto& earlier : out.m_list)
                if (earlier.m_name == s.m_name)
                    ctx.Fail("two snapshots are named \"" + s.m_name + "\"");
            // A snapshot without "volumes" is valid: it names no group, so SnapshotVolume gives
            // every group its own volume.
            const nlohmann::json volumes = j[i].value("volumes", nlohmann::json::object());
            if (!volumes.is_object())
                ctx.Fail(what + ": \"volumes\" maps group names to volumes");
            // Group names are taken as they come, because this codec sees only the snapshots;
            // Problems compares them with the groups.
            for (auto& [group, v] : volumes.items())
                s.m_volumes.emplace_back(
                    group, Volume(v, what + " \"" + s.m_name + "\", group \"" + group + "\"", ctx));
            out.m_list.push_back(std::move(s));
        }
    }
};

void Codec<audio::AudioMixerGroupRef>::Read(const nlohmann::json& j, audio::AudioMixerGroupRef& out,
                                            LoadContext& ctx)
{
    // Reset first, so null leaves a reference that tests false, whatever it held before.
    out = {};
    if (j.is_null())
        return;
    auto mixer = ReferredMixer(j, "group", ctx);
    const int group = mixer->FindGroup(j["group"].get<std::string>());
    if (group < 0)
        ctx.Fail("mixer \"" + mixer->AssetPath() + "\" has no group \"" + j["group"].get<std::string>() +
                 "\"");
    // The index was looked up before the mixer is moved from; the reference then shares ownership
    // and keeps the mixer alive.
    out = {std::move(mixer), group};
}

void Codec<audio::AudioMixerSnapshotRef>::Read(const nlohmann::json& j, audio::AudioMixerSnapshotRef& out,
                                               LoadContext& ctx)
{
    out = {};
    if (j.is_null())
        return;
    auto mixer = ReferredMixer(j, "snapshot", ctx);
    // As for groups, the name is turned into an index once, at load, so later use needs no search.
    const int snapshot = mixer->FindSnapshot(j["snapshot"].get<std::string>());
    if (snapshot < 0)
        ctx.Fail("mixer \"" + mixer->AssetPath() + "\" has no snapshot \"" +
                 j["snapshot"].get<std::string>() + "\"");
    out = {std::move(mixer), snapshot};
}

} // namespace platform

namespace platform::audio
{

// Takes the lists as they are. The rules the codecs enforce (root first, parents earlier, unique
// names, volumes from 0 to 1) are the caller's to keep here.
AudioMixer::AudioMixer(std::vector<Group> groups, std::vector<Snapshot> snapshots)
    : m_groups{std::move(groups)}, m_snapshots{std::move(snapshots)}
{
}

// Exact, case-sensitive match; -1 when no group has the name, which AudioMixerGroupRef treats as
// no group.
int AudioMixer::FindGroup(std::string_view name) const
{
    for (size_t i = 0; i < Groups().size(); ++i)
        if (Groups()[i].m_name == name)
            return static_cast<int>(i);
    return -1;
}

int AudioMixer::FindSnapshot(std::string_view name) const
{
    for (size_t i = 0; i < Snapshots().size(); ++i)
        if (Snapshots()[i].m_name == name)
            return static_cast<int>(i);
    return -1;
}

// A bad index throws std::out_of_range from at(); a negative one does too, as the cast makes it
// huge. With Music at 0.8 and a snapshot setting only Music to 0.2, Music gives 0.2 and a Master
// left at its default gives 1.
float AudioMixer::SnapshotVolume(int snapshot, int group) const
{
    const Group& g = Groups().at(static_cast<size_t>(group));
    for (const auto& [name, volume] : Snapshots().at(static_cast<size_t>(snapshot)).m_volumes)
        if (name == g.m_name)
            return volume;
    return g.m_volume;
}

// Collects every fault instead of stopping, so the caller chooses: ReferredMixer fails on the
// first, AudioSystem logs them all. A default-constructed mixer has no groups and is reported too.
std::vector<std::string> AudioMixer::Problems() const
{
    std::vector<std::string> problems;
    if (Groups().empty())
        problems.push_back("a mixer needs at least its root group");
    for (const Snapshot& s : Snapshots())
        for (const auto& [name, volume] : s.m_volumes)
            if (FindGroup(name) < 0)
                problems.push_back("snapshot \"" + s.m_name + "\" names no group \"" + name + "\"");
    return problems;
}

void AudioMixer::Register(TypeRegistry& registry)
{
    registry.AssetType<AudioMixer>("AudioMixer")
        .Field("groups", &AudioMixer::m_groups)
        .Field("snapshots", &AudioMixer::m_snapshots);
}

} // namespace platform::audio
