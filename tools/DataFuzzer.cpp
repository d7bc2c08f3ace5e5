/*
 * Damages data files at random and loads each result in a forked child process, so that a crash or
 * hang ends the child and not the fuzzer. The constructor copies the data folder and lists its
 * JSON files, Mutate turns a file's text into a mutant, and Try writes the mutant into the copy,
 * forks and waits. The two processes talk through a pipe and the exit status: 0 is loaded, 1 is a
 * proper refusal, and another status or a signal is a fault. Try then puts the old text back, so
 * the next trial starts from it.
 */
#include "tools/DataFuzzer.h"

#include "app/CommandLine.h"
#include "app/Registration.h"
#include "app/Systems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LoadError.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tools
{

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace
{
// A scene the fuzzer writes beside the real ones to instantiate a template.
const char* const PROBE_SCENE = "fuzz-probe";
// A mutant that neither loads nor is refused within this long hangs.
constexpr unsigned TRIAL_SECONDS = 60;
// Placeholders for numbers JSON values cannot hold; replaced in the text after dumping.
const char* const OVERFLOW_MARK = "@@overflow@@";
const char* const NAN_MARK = "@@nan@@";

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are, which Try relies on to restore the file exactly. A
    // file that cannot be opened gives an empty string, not an exception.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Gives an index from 0 to count - 1. The count must be at least 1, because 0 - 1 wraps around to
// the largest size_t.
size_t Pick(std::mt19937& random, size_t count)
{
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
}

// Every value of the tree, parents before children.
void Collect(Json& node, std::vector<Json*>& all)
{
    all.push_back(&node);
    if (node.is_object() || node.is_array())
        for (auto& child : node)
            Collect(child, all);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. An empty search text would never end the loop.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// One structural change to a parsed file; returns its description.
std::string MutateTree(Json& root, std::mt19937& random, const std::vector<std::string>& templates,
                       const std::string& ownName, bool isTemplate)
{
    // These pointers reach into the tree and hold only until a container in it changes. That is
    // why each call makes one change and collects afresh.
    std::vector<Json*> all;
    Collect(root, all);
    Json& node = *all[Pick(random, all.size())];
    std::vector<Json*> objects;
    for (Json* j : all)
        if (j->is_object())
            objects.push_back(j);
    if (objects.empty())
        objects.push_back(&root);
    // An earlier change may have replaced the root itself, for example by -1. Indexing such a
    // value with a field name would throw, so the mutation stops here.
    if (!root.is_object() && !root.is_array())
        return "nothing more";
    // The values sit at the edges of common types: 2147483648 and -2147483649 are each one step
    // outside a 32-bit int, and 1e-320 is a subnormal double.
    static const Json ODD_VALUES[] = {nullptr,
                                      true,
                                      0,
                                      -1,
                                      2147483648LL,
                                      -2147483649LL,
                                      INT64_MIN,
                                      UINT64_MAX,
                                      1e308,
                                      -1e308,
                                      1e-320,
                                      0.5,
                                      "",
                                      "x",
                                      Json::array(),
                                      Json::object(),
                                      Json::array({1, 2, 3})};
    switch (Pick(random, 12))
    {
    case 0:
        node = ODD_VALUES[Pick(random, std::size(ODD_VALUES))];
        return "a value of another type or size";
    case 1:
        node = Pick(random, 2) ? OVERFLOW_MARK : NAN_MARK;
        return "a number out of range or not a number";
    case 2:
    {
        // Works on a copy and wraps it from the inside out: a 5 wrapped twice becomes [[5]].
        // Moving the value at each step avoids copying the growing tree up to 1200 times.
        Json deep = node;
        const size_t depth = Pick(random, 2) ? 100 : 1200;
        for (size_t i = 0; i < depth; ++i)
        {
            Json outer = Json::array();
            outer.push_back(std::move(deep));
            deep = std::move(outer);
        }
        node = deep;
        return "a value nested " + std::to_string(depth) + " deep";
    }
    case 3:
    {
        // A chain of child objects.
        Json* at = objects[Pick(random, objects.size())];
        // The innermost object comes first and each round puts a parent around it, so a depth of
        // 50 gives 51 objects. The chain replaces children the chosen object already had.
        Json chain = Json::object({{"name", "Deep"}});
        const size_t depth = Pick(random, 2) ? 50 : 600;
        for (size_t i = 0; i < depth; ++i)
        {
            Json children = Json::array();
            children.push_back(std::move(chain));
            chain = Json::object({{"name", "Deep"}});
            chain["children"] = std::move(children);
        }
        (*at)["children"] = Json::array({chain});
        return "children nested " + std::to_string(depth) + " deep";
    }
    case 4:
        (*objects[Pick(random, objects.size())])[Pick(random, 2) ? "m_unknownField" : "zz"] = 1;
        return "an unknown field";
    case 5:
    {
        Json* at = objects[Pick(random, objects.size())];
        // An empty object has no field to pick, and Pick needs a count of at least 1.
        if (at->empty())
            return "nothing";
        auto it = at->begin();
        std::advance(it, Pick(random, at->size()));
        at->erase(it);
        return "a field removed";
    }
    case 6:
        node = Pick(random, 2) ? "No/Such/Object" : "../../../etc/passwd";
        return "a broken reference";
    case 7:
        if (!templates.empty())
            node = templates[Pick(random, templates.size())];
        return "a string replaced with a template's path";
    case 8:
        node = std::string(Pick(random, 2) ? 100000 : 300, 'W');
        return "a long string";
    case 9:
    {
        // For a template, one draw in two takes its own name, so that the template instances
        // itself and the loader meets a cycle.
        const std::string target =
            isTemplate && Pick(random, 2) ? ownName : templates[Pick(random, templates.size())];
        Json* at = objects[Pick(random, objects.size())];
        (*at)["children"] = Json::array({Json::object({{"template", target}})});
        return "a child instancing \"" + target + "\"";
    }
    case 10:
        if (node.is_array() && !node.empty())
        {
            Json copy = node[Pick(random, node.size())];
            node.push_back(copy);
            return "an array element doubled";
        }
        node = -1e9;
        return "a huge negative number";
    default:
        if (node.is_number())
        {
            // Going through double changes the type as well as the size: the integer 3 becomes
            // 3000000.0 or -3000000.0.
            node = node.get<double>() * (Pick(random, 2) ? 1e6 : -1e6);
            return "a number scaled by a million";
        }
        node = 1000000;
        return "a large count";
    }
}

// One change to the bytes of a file.
std::string MutateBytes(std::string& text, std::mt19937& random)
{
    if (text.empty())
        return "nothing";
    switch (Pick(random, 4))
    {
    case 0:
        // The new length is at most one less than the old, so at least one byte goes; a length of
        // 0 leaves an empty file.
        text.resize(Pick(random, text.size()));
        return "truncated";
    case 1:
    {
        // Invalid UTF-8 inside a string, where the parser sees it as text.
        size_t quote = text.find('"', Pick(random, text.size()));
        if (quote == std::string::npos)
            quote = text.find('"');
        static const char* const BAD[] = {"\xff", "\xc3\x28", "\xe2\x82", "\xf0\x28\x8c\xbc", "\xc0\xaf"};
        text.insert(quote == std::string::npos ? 0 : quote + 1, BAD[Pick(random, std::size(BAD))]);
        return "invalid UTF-8";
    }
    case 2:
    {
        // A duplicate field: the first key of a random object written twice.
        size_t brace = text.find('{', Pick(random, text.size()));
        if (brace == std::string::npos)
            brace = text.find('{');
        if (brace == std::string::npos)
            return "nothing";
        // Takes the text between the brace and the next comma as the field: {"a": 1, "b": 2}
        // becomes {"a": 1,"a": 1, "b": 2}.
        size_t keyEnd = text.find(',', brace);
        if (keyEnd == std::string::npos)
            return "nothing";
        text.insert(keyEnd + 1, text.substr(brace + 1, keyEnd - brace - 1) + ",");
        return "a duplicate field";
    }
    default:
        text[Pick(random, text.size())] = static_cast<char>(Pick(random, 256));
        return "a byte changed";
    }
}

// Runs in the forked child: 0 loaded, 1 refused properly; a message for anything else goes to out.
int LoadInChild(const fs::path& work, const DataFuzzer::DataFile& file, int frames, std::string& message)
{
    platform::Log::SetQuiet(true);
    platform::Engine engine(platform::Engine::Config{work, true, 1.0 / 60.0, 1});
    app::RegisterAllTypes(engine.Types());
    app::Options headless;
    headless.m_headless = true;
    app::AddEngineSystems(engine, headless);
    const std::string shown = (file.m_kind == DataFuzzer::Kind::SCENE      ? "scenes/"
                               : file.m_kind == DataFuzzer::Kind::TEMPLATE ? "templates/"
                                                                           : "assets/") +
                              file.m_name + ".json";
    // One frame runs before the count, so objects that the systems create in it belong to the
    // baseline and are not taken for leftovers of the load.
    engine.RunFrame();
    const size_t before = engine.ObjectCount();
    try
    {
        // An asset is loaded directly. A template is reached through the probe scene that Try has
        // written beforehand.
        if (file.m_kind == DataFuzzer::Kind::ASSET)
            engine.Data().LoadAsset(file.m_name);
        else
            engine.LoadScene(file.m_kind == DataFuzzer::Kind::SCENE ? file.m_name : PROBE_SCENE,
                             platform::LoadMode::ADDITIVE);
    }
    catch (const platform::LoadError& error)
    {
        message = error.what();
        // The message must name the mutated file itself. For a template, naming only the probe
        // scene that instances it is not enough.
        if (std::string(error.what()).find(shown) == std::string::npos)
        {
            message = "refused without naming " + shown + ": " + message;
            return 2;
        }
        // The count is taken after another frame, so removals that wait for a frame can finish
        // first.
        engine.RunFrame();
        if (engine.ObjectCount() != before)
        {
            message = "refused but left " + std::to_string(engine.ObjectCount() - before) +
                      " objects behind: " + message;
            return 2;
        }
        return 1;
    }
    catch (const std::exception& error)
    {
        // A refusal counts only as a LoadError; another standard exception is a fault even though
        // it stopped the load.
        message = std::string("not a LoadError: ") + error.what();
        return 2;
    }
    // These frames run outside the try block, so an exception thrown in them reaches Try's handler
    // and is reported as escaped.
    for (int i = 0; i < frames; ++i)
        engine.RunFrame();
    return 0;
}
} // namespace

DataFuzzer::DataFuzzer(const fs::path& sourceData, const fs::path& workDir) : m_work(workDir)
{
    fs::create_directories(m_work);
    fs::copy(sourceData, m_work, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    struct Folder
    {
        const char* m_name;
        Kind m_kind;
    };
    for (Folder folder :
         {Folder{"scenes", Kind::SCENE}, Folder{"templates", Kind::TEMPLATE}, Folder{"assets", Kind::ASSET}})
        for (const auto& entry : fs::recursive_directory_iterator(m_work / folder.m_name))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
            {
                // For templates/Kit/Shelf.json the relative path keeps the folder and extension,
                // while the name becomes Kit/Shelf. generic_string gives forward slashes on every
                // platform.
                fs::path relative = fs::relative(entry.path(), m_work);
                std::string name =
                    fs::relative(entry.path(), m_work / folder.m_name).replace_extension().generic_string();
                m_files.push_back({folder.m_kind, name, relative});
                if (folder.m_kind == Kind::TEMPLATE)
                    m_templateNames.push_back(name);
            }
    // Directory iteration has no fixed order. Sorting both lists lets the same seed meet the same
    // files and pick the same templates again.
    std::sort(m_files.begin(), m_files.end(),
              [](const DataFile& a, const DataFile& b) { return a.m_relative < b.m_relative; });
    std::sort(m_templateNames.begin(), m_templateNames.end());
}

std::string DataFuzzer::Original(const DataFile& file) const
{
    return ReadFile(m_work / file.m_relative);
}

std::string DataFuzzer::Mutate(const DataFile& file, const std::string& text, std::mt19937& random,
                               std::string& what) const
{
    std::string mutant = text;
    // About one mutant in three has its bytes damaged; the others are parsed and changed as a
    // tree, which keeps the JSON well formed apart from the number marks.
    if (Pick(random, 3) == 0)
    {
        what = MutateBytes(mutant, random);
        return mutant;
    }
    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::parse_error&)
    {
        // Text that does not parse has no tree to change, so it gets byte damage instead.
        what = MutateBytes(mutant, random);
        return mutant;
    }
    what.clear();
    // One to three changes, each made to the result of the one before.
    const size_t count = 1 + Pick(random, 3);
    for (size_t i = 0; i < count; ++i)
    {
        what += (what.empty() ? "" : ", ") +
                MutateTree(root, random, m_templateNames, file.m_name, file.m_kind == Kind::TEMPLATE);
        // One deep tree per mutant: walking a tree nested in another would exhaust the fuzzer's stack.
        if (what.find(" deep") != std::string::npos)
            break;
    }
    mutant = root.dump();
    // The quotes belong to the search text, so the marked string turns into a bare token: 1e400 is
    // beyond the range of a double, and NaN is not valid JSON.
    ReplaceAll(mutant, std::string("\"") + OVERFLOW_MARK + "\"", "1e400");
    ReplaceAll(mutant, std::string("\"") + NAN_MARK + "\"", "NaN");
    return mutant;
}

DataFuzzer::Outcome DataFuzzer::Try(const DataFile& file, const std::string& mutant, int frames)
{
    const fs::path path = m_work / file.m_relative;
    // Must be read before the mutant overwrites the file, as it is what gets written back after
    // the trial.
    const std::string original = ReadFile(path);
    WriteFile(path, mutant);
    // A template is loaded by instancing it, so a scene with one object is written for it, such as
    // {"objects":[{"template":"Kit/Shelf"}]}.
    if (file.m_kind == Kind::TEMPLATE)
        WriteFile(m_work / "scenes" / (std::string(PROBE_SCENE) + ".json"),
                  Json{{"objects", Json::array({Json{{"template", file.m_name}}})}}.dump());

    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("cannot make a pipe");
    // Output still in the stdio buffers would be copied into the child by fork and printed a
    // second time when the child exits.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0)
    {
        close(channel[0]);
        // SIGALRM ends the child by default, and the parent reads that signal as a hang.
        alarm(TRIAL_SECONDS);
        std::string message;
        int status = 2;
        try
        {
            status = LoadInChild(m_work, file, frames, message);
        }
        catch (const std::exception& error)
        {
            // The status is still 2 here, since the assignment never happened, so the parent sees
            // a fault with this message.
            message = std::string("escaped: ") + error.what();
        }
        message.resize(std::min<size_t>(message.size(), 2000));
        if (write(channel[1], message.data(), message.size()) < 0)
            status = 3;
        close(channel[1]);
        std::exit(status); // a normal exit, so the leak check runs
    }
    // The parent has to give up its own write end, or read would never report the end of the data
    // and the loop below would wait forever.
    close(channel[1]);
    std::string message;
    char buffer[1024];
    // Reading to the end comes before waitpid, so the child cannot get stuck on a full pipe while
    // the parent waits for it. A child that dies closes its end too, which ends the loop.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Restored only once the child is gone, so the child cannot read the original by mistake.
    WriteFile(path, original);

    Outcome outcome;
    // The signal case comes first because WEXITSTATUS means something only after a normal exit.
    if (WIFSIGNALED(status))
        outcome.m_fault = WTERMSIG(status) == SIGALRM ? "hung past " + std::to_string(TRIAL_SECONDS) + " s"
                                                      : "died of signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) == 0)
        outcome.m_loaded = true;
    else if (WEXITSTATUS(status) == 1)
        outcome.m_error = message;
    else
        outcome.m_fault = message.empty() ? "exit status " + std::to_string(WEXITSTATUS(status)) : message;
    return outcome;
}

} // namespace tools
