#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

// How a run of the game's binary ended: its exit status and what it wrote to either stream.
struct GameRun
{
    int m_status = -1;
    std::string m_output;
};

// Runs the game's binary with the arguments, each quoted for the shell.
inline GameRun RunGame(const std::vector<std::string>& args)
{
    auto quote = [](const std::string& s)
    {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string command = quote(AISLEMOB_BINARY);
    for (const auto& a : args)
        command += " " + quote(a);
    GameRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        r.m_output.append(buffer, n);
    const int status = pclose(pipe);
    r.m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
