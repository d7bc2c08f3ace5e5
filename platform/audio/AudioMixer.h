#pragma once

#include "platform/core/Reflected.h"
#include "platform/data/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::audio
{

// Groups that sources play through, each with a volume and a parent (a source is heard at its own
// volume times the volumes of its group and of every group above it), and snapshots: stored group
// volumes the mixer can move to. In data:
//   {"type": "AudioMixer",
//    "groups": [{"name": "Master"}, {"name": "Music", "volume": 0.8}, {"name": "Effects", "parent":
//    "Master"}], "snapshots": [{"name": "Quiet", "volumes": {"Music": 0.2}}]}
// The first group is the root; every other group's parent is an earlier group (by default the first).
// A snapshot sets the groups it names and returns every other group to its volume in "groups".
// The runtime volumes live in AudioSystem; this asset is only the layout.
class AudioMixer : public Asset
{
public:
    struct Group
    {
        std::string m_name;
        float m_volume = 1.0f;
        int m_parent = -1; // -1 for the root
    };
    struct Snapshot
    {
        std::string m_name;
        std::vector<std::pair<std::string, float>> m_volumes; // by group name
    };
    // Field values.
    struct GroupList
    {
        std::vector<Group> m_list;
    };
    struct SnapshotList
    {
        std::vector<Snapshot> m_list;
    };

    AudioMixer() = default;
    AudioMixer(std::vector<Group> groups, std::vector<Snapshot> snapshots);

    // In the order of the data; a group's index is its place here.
    const std::vector<Group>& Groups() const { return m_groups.m_list; }
    const std::vector<Snapshot>& Snapshots() const { return m_snapshots.m_list; }
    int FindGroup(std::string_view name) const;
    int FindSnapshot(std::string_view name) const;
    float SnapshotVolume(int snapshot, int group) const;
    // What the two fields say of each other that neither can check alone (a snapshot naming no group).
    std::vector<std::string> Problems() const;

    static void Register(TypeRegistry& registry);

private:
    GroupList m_groups;
    SnapshotList m_snapshots;
};

// A group of a mixer, as a field: {"mixer": "audio/mixer", "group": "Effects"} or null.
struct AudioMixerGroupRef
{
    std::shared_ptr<const AudioMixer> m_mixer;
    int m_group = -1;

    explicit operator bool() const { return m_mixer && m_group >= 0; }
    bool operator==(const AudioMixerGroupRef& other) const = default;
};

// A snapshot of a mixer, as a field: {"mixer": "audio/mixer", "snapshot": "Quiet"} or null.
struct AudioMixerSnapshotRef
{
    std::shared_ptr<const AudioMixer> m_mixer;
    int m_snapshot = -1;

    explicit operator bool() const { return m_mixer && m_snapshot >= 0; }
};

} // namespace platform::audio

namespace platform
{
class LoadContext;

template <> struct Codec<audio::AudioMixerGroupRef>
{
    static void Read(const nlohmann::json& j, audio::AudioMixerGroupRef& out, LoadContext& ctx);
};
template <> struct Codec<audio::AudioMixerSnapshotRef>
{
    static void Read(const nlohmann::json& j, audio::AudioMixerSnapshotRef& out, LoadContext& ctx);
};
} // namespace platform
