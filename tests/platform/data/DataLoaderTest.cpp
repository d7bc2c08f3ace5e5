/*
 * Writes small JSON scenes, templates and assets into a temporary folder and loads them through a
 * test engine, checking either what gets built or what message a refused load carries. The fixture
 * creates the engine over that folder on first use, so a test writes its files and then asks for
 * the engine. Probe components make the result observable: the JSON sets their fields, and their
 * static log shows which hooks and operations ran. Scenes are loaded additively and given one
 * frame before their objects are counted or looked up.
 */
#include "../core/Probe.h"
#include "PlatformTestEngine.h"
#include "platform/data/LoadError.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::LoadError;
using platform::Object;

namespace
{
// The test framework builds a new fixture for every test, so files and objects never pass from one
// test to the next. m_engine is declared after m_dir and is therefore destroyed first, while m_dir
// still exists.
struct Data : ::testing::Test
{
    TempDir m_dir;
    std::unique_ptr<PlatformTestEngine> m_engine;

    // Creates the parent folders as needed and replaces a file that already exists, which the
    // loops rely on when they reuse scenes/Bad.json. The stream is a temporary, so the text is
    // flushed and the file closed before this returns and a load can read it.
    void Write(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((m_dir.m_path / relative).parent_path());
        std::ofstream(m_dir.m_path / relative) << text;
    }
    // Only the first call creates the engine; later calls return the same one with its objects
    // still in it. The Probe type is registered here because the JSON names it, so loads have to
    // go through this engine.
    PlatformTestEngine& Engine()
    {
        if (!m_engine)
        {
            m_engine = std::make_unique<PlatformTestEngine>(m_dir.m_path);
            Probe::Register((*m_engine)->Types());
            // The log is static and outlives a test, so entries of an earlier test would otherwise
            // be counted here. It is not cleared again by later calls.
            Probe::Clear();
        }
        return *m_engine;
    }
};
} // namespace

TEST_F(Data, ABrokenFileNamesFileObjectAndFieldAndCreatesNothing)
{
    struct Case
    {
        const char* m_scene;
        const char* m_expected[3]; // pieces the message must hold
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "m_nope": 1}]}]}]})",
         {"scenes/Bad.json", "object \"A/B\"", "field \"m_nope\""}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "m_value": "ten"}]}]})",
         {"object \"A\"", "field \"m_value\"", "expected an integer"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})",
         {"object \"A\"", "NoSuchType", "unknown component type"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "m_other": "Missing/Thing"}]}]})",
         {"object \"A\"", "field \"m_other\"", "no object \"Missing/Thing\""}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "m_otherProbe": "Plain"}]}, {"name": "Plain"}]})",
         {"object \"A\"", "field \"m_otherProbe\"", "has no component"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "m_template": "../../etc/passwd"}]}]})",
         {"object \"A\"", "field \"m_template\"", "would leave the data folder"}},
        {R"({"objects": [{"name": "A", "layer": "NoLayer"}]})",
         {"object \"A\"", "field \"layer\"", "unknown layer"}},
        {R"({"objects": [{"name": "A", "colour": 3}]})",
         {"object \"A\"", "field \"colour\"", "unknown field"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "m_onPoke": [{"target": "A", "component": "Probe", "operation": "Add", "argument": "x"}]}]}]})",
         {"object \"A\"", "field \"m_onPoke\"", "expected an integer"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "m_onPoke": [{"target": "A", "component": "Probe", "operation": "Explode"}]}]}]})",
         {"object \"A\"", "field \"m_onPoke\"", "no bindable operation \"Explode\""}},
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", {"scenes/Bad.json", "line 2", ""}},
        {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         {"scenes/Bad.json", "not readable JSON", ""}},
        // A stray keystroke in a coordinate or a scale: far past anything a scene holds.
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [0, 0, -1e6]}]}]})",
         {"object \"A/B\"", "field \"position\"", "out of range"}},
        {R"({"objects": [{"name": "A", "scale": 1e39}]})",
         {"object \"A\"", "field \"scale\"", "out of range"}},
        {R"({"objects": [{"name": "A", "scale": [1, 20000, 1]}]})",
         {"object \"A\"", "field \"scale\"", "out of range"}},
        {R"({"objects": [{"name": "A", "template": "Plain", "overrides": {"Child": {"position": [2e5, 0, 0]}}}]})",
         {"object \"A/Child\"", "field \"position\"", "out of range"}},
    };
    // The last case makes an instance of this template named A and overrides its child, hence the
    // path A/Child in the expected message.
    Write("templates/Plain.json", R"({"name": "Plain", "children": [{"name": "Child"}]})");
    for (const Case& c : cases)
    {
        Write("scenes/Bad.json", c.m_scene);
        PlatformTestEngine& e = Engine();
        // The cases share one engine, so the count is taken anew right before each load.
        size_t before = e->ObjectCount();
        try
        {
            e->LoadScene("Bad", platform::LoadMode::ADDITIVE);
            // This records a failure without leaving the loop, so the remaining cases still run.
            // An exception of another type than LoadError is not caught here and ends the test as
            // failed.
            ADD_FAILURE() << "loaded: " << c.m_scene;
        }
        catch (const LoadError& error)
        {
            for (const char* piece : c.m_expected)
                EXPECT_NE(std::string(error.what()).find(piece), std::string::npos)
                    << "message: " << error.what() << "\nmissing: " << piece;
        }
        // Running a frame first gives work left pending by the failed load a chance to show in the
        // count and in the log.
        e.Frames(1);
        EXPECT_EQ(e->ObjectCount(), before);
        EXPECT_TRUE(Probe::s_log.empty());
    }
}

TEST_F(Data, OverlongNamesAndDeepNestingAreLocatedErrors)
{
    // The text grows from the inside out: each pass wraps what is there in one more object, so
    // Leaf ends up below 300 parents.
    std::string deep = R"({"name": "Leaf"})";
    for (int i = 0; i < 300; ++i)
        deep = R"({"name": "N", "children": [)" + deep + "]}";
    // The second case nests objects, the third bare arrays with no object in them. The third
    // expects the longer wording, because "nested deeper than" alone is also part of "values
    // nested deeper than" and would not tell the two errors apart.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"objects": [{"name": "A", "template": ")" + std::string(5000, 'W') + "\"}]}",
         "cannot be looked up"},
        {R"({"objects": [)" + deep + "]}", "nested deeper than"},
        {std::string(5000, '[') + std::string(5000, ']'), "values nested deeper than"},
    };
    for (const auto& [scene, expected] : cases)
    {
        Write("scenes/Bad.json", scene);
        PlatformTestEngine& e = Engine();
        const size_t before = e->ObjectCount();
        try
        {
            e->LoadScene("Bad", platform::LoadMode::ADDITIVE);
            ADD_FAILURE() << "loaded";
        }
        catch (const LoadError& error)
        {
            EXPECT_NE(std::string(error.what()).find("scenes/Bad.json"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
        e.Frames(1);
        EXPECT_EQ(e->ObjectCount(), before);
    }
}

TEST_F(Data, SceneNamesMayHoldSpacesButNeverLeaveTheDataFolder)
{
    Write("scenes/shop 1 - big room.json", R"({"objects": [{"name": "Here"}]})");
    // This file sits one level above the scenes folder, so "../outside" would reach an existing
    // file if the name were simply joined to the path. A refusal of that name can't be put down to
    // a missing file.
    Write("outside.json", R"({"objects": [{"name": "Outside"}]})");
    PlatformTestEngine& e = Engine();
    EXPECT_TRUE(e->CanLoadScene("shop 1 - big room"));
    // The query and the load have to agree: a name for which CanLoadScene says no must also make
    // LoadScene throw.
    for (const char* bad : {"../outside", "/etc/passwd", "a/../../outside", "", "..\\outside"})
    {
        EXPECT_FALSE(e->CanLoadScene(bad)) << bad;
        EXPECT_THROW(e->LoadScene(bad, platform::LoadMode::ADDITIVE), LoadError) << bad;
    }
    // The same engine must still load a good scene after the refusals above.
    e->LoadScene("shop 1 - big room", platform::LoadMode::ADDITIVE);
    e.Frames(1);
    EXPECT_NE(e->FindObject("Here"), nullptr);
}

TEST_F(Data, TemplateCopiesKeepTheirLayoutAndReferToThemselves)
{
    // Both references name the child Hand, one as an object and one as the Probe on it. The name
    // has to be resolved within each copy.
    Write("templates/Crowd/Member.json", R"({"name": "Member", "position": [1, 2, 3], "components": [
            {"type": "Probe", "m_other": "Hand", "m_otherProbe": "Hand"}],
        "children": [{"name": "Hand", "position": [0, 1, 0], "components": [{"type": "Probe", "m_label": "hand"}]}]})");
    PlatformTestEngine& e = Engine();
    auto t = e->Data().LoadTemplate("Crowd/Member");
    Object* parent = e->CreateObject("Parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    Object* a = e->Instantiate(*t, &parent->GetTransform());
    // Member and Hand carry one Probe each, so two copies make the four creations counted at the
    // end, with no frame run in between.
    Object* b = e->Instantiate(*t, &parent->GetTransform());
    EXPECT_EQ(a->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    // The parent stands at x = 10 and the copy keeps its local x = 1, which gives 11 in the world.
    EXPECT_NEAR(a->GetTransform().Position().x, 11.0f, 1e-5f);
    EXPECT_EQ(a->Name(), "Member");
    Probe* pa = a->GetComponent<Probe>();
    Probe* pb = b->GetComponent<Probe>();
    EXPECT_EQ(pa->m_other.Get(), &a->GetTransform().Find("Hand")->GetObject());
    EXPECT_EQ(pb->m_otherProbe.Get(), b->GetTransform().Find("Hand")->GetObject().GetComponent<Probe>());
    // A reference resolved once for the template and then shared would make these two equal.
    EXPECT_NE(pa->m_other.Get(), pb->m_other.Get());
    // Hooks ran before Instantiate returned.
    EXPECT_EQ(Probe::With("create").size(), 4u);
}

TEST_F(Data, InstancesInScenesTakeOverridesAndSceneReferences)
{
    Write("templates/Button.json", R"({"name": "Button", "components": [{"type": "Probe", "m_value": 1,
        "m_onPoke": [{"target": "", "component": "Probe", "operation": "Add", "argument": 5}]}],
        "children": [{"name": "Label", "components": [{"type": "Probe", "m_label": "label"}]}]})");
    // The keys under overrides are paths inside the instance. Label's override refers to Target,
    // which belongs to the scene and not to the template, so the lookup has to reach beyond the
    // instance.
    Write("scenes/Menu.json", R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe", "m_label": "target"}]},
        {"name": "Panel", "children": [
            {"template": "Button", "name": "Play", "position": [0, 5, 0], "overrides": {
                "": {"components": {"Probe": {"m_value": 7}}},
                "Label": {"active": false, "components": {"Probe": {"m_other": "Target"}}}}}]}]})");
    PlatformTestEngine& e = Engine();
    e->LoadScene("Menu", platform::LoadMode::ADDITIVE);
    e.Frames(1);
    // The instance's own name replaces the template's name Button.
    Object* play = e->FindObject("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetTransform().LocalPosition().y, 5.0f);
    Probe* button = play->GetComponent<Probe>();
    EXPECT_EQ(button->m_value, 7);
    Object& label = play->GetTransform().Find("Label")->GetObject();
    EXPECT_FALSE(label.IsActiveSelf());
    EXPECT_EQ(label.GetComponent<Probe>()->m_other.Get(), e->FindObject("Target"));
    // The template's own binding targets the copy's root.
    platform::InvokeAll(button->m_onPoke);
    // The override set 7 and the template's binding adds 5. A binding that still acted on
    // something other than this copy would leave 7.
    EXPECT_EQ(button->m_value, 12);
}

TEST_F(Data, BindingsCallTheirOperationOnlyWhileTheTargetLives)
{
    // Caller is listed before Callee, so its bindings name an object that comes later in the file.
    Write("scenes/Wired.json", R"({"objects": [
        {"name": "Caller", "components": [{"type": "Probe", "m_onPoke": [
            {"target": "Callee", "component": "Probe", "operation": "Add", "argument": 3},
            {"target": "Callee", "component": "Probe", "operation": "Poke"}]}]},
        {"name": "Callee", "components": [{"type": "Probe"}]}]})");
    PlatformTestEngine& e = Engine();
    e->LoadScene("Wired", platform::LoadMode::ADDITIVE);
    e.Frames(1);
    auto* caller = e->FindObject("Caller")->GetComponent<Probe>();
    Object* callee = e->FindObject("Callee");
    platform::InvokeAll(caller->m_onPoke);
    EXPECT_EQ(callee->GetComponent<Probe>()->m_value, 3);
    EXPECT_EQ(Probe::With("poke:Callee").size(), 1u);
    // The frame after this lets the destruction take effect before the bindings are invoked again.
    // The callee pointer must not be used from here on.
    e->Destroy(callee);
    e.Frames(1);
    platform::InvokeAll(caller->m_onPoke); // target gone: nothing happens
    EXPECT_EQ(Probe::With("poke").size(), 1u);
}

TEST_F(Data, TemplatesAndAssetsThatContainThemselvesAreRefused)
{
    Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    Write("assets/a.json", R"({"type": "Material"})");
    Write("assets/loop.json", R"({"type": "AnimatorController", "m_layers": [{"states": [
        {"name": "S", "clip": "loopClip"}]}]})");
    // The two assets refer to each other, loop to loopClip and back to loop, so the cycle shows
    // only at the second step. The template above contains itself directly.
    Write("assets/loopClip.json", R"({"type": "AnimatorController", "m_layers": [{"states": [
        {"name": "S", "clip": "loop"}]}]})");
    PlatformTestEngine& e = Engine();
    // The two lambdas have different types; wrapping them in std::function lets one list hold
    // both.
    for (auto load : {std::function<void()>([&] { e->Data().LoadTemplate("Loop"); }),
                      std::function<void()>([&] { e->Data().LoadAsset("loop"); })})
    {
        try
        {
            load();
            ADD_FAILURE() << "something containing itself loaded";
        }
        catch (const LoadError& error)
        {
            std::string what = error.what();
            EXPECT_TRUE(what.find("contains itself") != std::string::npos ||
                        what.find("refers to itself") != std::string::npos)
                << what;
        }
    }
    // An ordinary asset must still load from the same data object after the refused ones.
    EXPECT_NE(e->Data().LoadAsset("a"), nullptr);
}
