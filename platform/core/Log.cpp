#include "platform/core/Log.h"

#include <cstdio>
#include <string>

namespace platform
{

namespace
{
// The log sink is process-wide by nature: lines may come before and after any engine exists.
std::FILE* s_file = nullptr;
bool s_quiet = false;
} // namespace

void Log::Line(std::string_view text)
{
    if (!s_quiet)
    {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s_file)
    {
        std::fwrite(text.data(), 1, text.size(), s_file);
        std::fputc('\n', s_file);
        std::fflush(s_file);
    }
}

bool Log::OpenFile(const std::filesystem::path& path)
{
    CloseFile();
    s_file = std::fopen(path.c_str(), "a");
    if (!s_file)
    {
        Line("cannot open log file " + path.string());
        return false;
    }
    return true;
}

void Log::CloseFile()
{
    if (s_file)
    {
        std::fclose(s_file);
        s_file = nullptr;
    }
}

void Log::SetQuiet(bool quiet)
{
    s_quiet = quiet;
}

} // namespace platform
