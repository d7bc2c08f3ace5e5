// Mutates every scene, template and asset of the data folder for the given minutes and loads each
// mutant through the game's loader. A mutant that crashes, hangs, leaks, escapes with another error
// or is refused without naming its file is written to fuzz-fault-N.json and reported. Exit status: 0
// when no fault was found, 1 when one was, 2 for bad arguments.
#include "tools/DataFuzzer.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

// Options are parsed first, then one DataFuzzer serves the whole run. Until the deadline passes,
// each round picks a file, mutates its original text and passes the mutant to Try, whose outcome
// feeds the counters. File choice and mutation draw from one generator, so its seed is printed
// before the first round. Mutants start from Original each time, so changes do not build up from
// round to round.
int main(int argc, char** argv)
{
    double minutes = 1;
    unsigned seed = std::random_device{}();
    std::filesystem::path dataDir = AISLEMOB_DATA_DIR;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it: with "--seed 7"
        // at i = 1 it returns argv[2], and parsing resumes at 3. A missing value exits here with 2
        // and never reaches the catch below.
        auto value = [&]() -> std::string
        {
            if (i + 1 >= argc)
            {
                std::cerr << "fuzz-data: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // std::stod and std::stoul throw on text that does not start with a number and on values
        // out of range; both end up in the catch.
        try
        {
            if (arg == "--minutes")
                minutes = std::stod(value());
            else if (arg == "--seed")
                seed = static_cast<unsigned>(std::stoul(value()));
            else if (arg == "--data")
                dataDir = value();
            else if (arg == "--help")
            {
                std::cout << "Usage: fuzz-data [--minutes N] [--seed S] [--data DIR]\n"
                             "  loads mutants of every data file for N minutes (default 1)\n";
                return 0;
            }
            else
            {
                std::cerr << "fuzz-data: unknown option " << arg << "\n";
                return 2;
            }
        }
        catch (const std::exception&)
        {
            std::cerr << "fuzz-data: " << arg << " needs a number\n";
            return 2;
        }
    }
    // The process id in the name keeps runs going on at the same time out of each other's folder.
    const auto work = std::filesystem::temp_directory_path() / ("aislemob-fuzz-" + std::to_string(getpid()));
    tools::DataFuzzer fuzzer(dataDir, work);
    std::cout << "fuzz-data: seed " << seed << ", " << fuzzer.Files().size() << " files, " << minutes
              << " minutes\n";
    std::mt19937 random(seed);
    // A period of 60 seconds over double allows fractions: 0.5 gives 30 seconds. The deadline is
    // tested only between trials, so a started one finishes, and zero or negative minutes run
    // none.
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double, std::ratio<60>>(minutes);
    long trials = 0, loaded = 0, faults = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        const auto& file = fuzzer.Files()[random() % fuzzer.Files().size()];
        std::string what;
        const std::string mutant = fuzzer.Mutate(file, fuzzer.Original(file), random, what);
        const auto outcome = fuzzer.Try(file, mutant);
        ++trials;
        loaded += outcome.m_loaded;
        if (!outcome.m_fault.empty())
        {
            const std::string saved = "fuzz-fault-" + std::to_string(++faults) + ".json";
            // The temporary stream closes at the end of this statement, so the mutant is written
            // out before the message names it. Binary mode keeps its bytes unchanged.
            std::ofstream(saved, std::ios::binary) << mutant;
            std::cout << file.m_relative.generic_string() << " (" << what << "): " << outcome.m_fault
                      << "\n  mutant written to " << saved << std::endl;
        }
    }
    std::filesystem::remove_all(work);
    std::cout << "fuzz-data: " << trials << " mutants, " << loaded << " loaded, " << trials - loaded - faults
              << " refused, " << faults << " faults\n";
    return faults ? 1 : 0;
}
