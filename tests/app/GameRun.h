#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

// How a run of the game's binary ended: its exit status and what it wrote to either stream.
struct GameRun
{
    int m_status = -1;
    int m_signal = 0; // the signal that ended it, if one did
    std::string m_output;
};

// Runs the game's binary with the arguments, each quoted for the shell, and the environment
// variables ("NAME=value") added.
inline GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& environment = {})
{
    auto quote = [](const std::string& s)
    {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    // The shell and env replace themselves with the game, so its own end is what pclose sees.
    std::string command = "exec env ";
    for (const auto& variable : environment)
        command += quote(variable) + " ";
    command += quote(AISLEMOB_BINARY);
    for (const auto& a : args)
        command += " " + quote(a);
    GameRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        r.m_output.append(buffer, n);
    const int status = pclose(pipe);
    r.m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

// A run's report without its wall-clock frame times, which no other run can repeat; a missing or
// broken file reads as a discarded value, which equals nothing.
inline nlohmann::json ReportWithoutFrameTimes(const std::filesystem::path& file)
{
    std::ifstream in(file);
    nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_object())
        report.erase("frame_ms");
    return report;
}
