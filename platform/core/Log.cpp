/*
 * Writes each diagnostic line to standard error, unless quiet, and to an optional log file. The
 * sink is shared static state: OpenFile and CloseFile change the file, Line appends to it, and
 * s_fileFailed remembers a failed write until the next OpenFile.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform
{

namespace
{
// The log sink is process-wide by nature: lines may come before and after any engine exists.
std::FILE* s_file = nullptr;
std::string s_filePath;
bool s_fileFailed = false;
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
        const bool written = std::fwrite(text.data(), 1, text.size(), s_file) == text.size() &&
                             std::fputc('\n', s_file) != EOF && std::fflush(s_file) == 0;
        // Said once per opened file, not for each line. It goes straight to standard error, even
        // when quiet, because Line would write to the failing file again.
        if (!written && !s_fileFailed)
        {
            s_fileFailed = true;
            const std::string error =
                "error: log: cannot write " + s_filePath + ": " + std::strerror(errno) + "\n";
            std::fwrite(error.data(), 1, error.size(), stderr);
        }
    }
}

bool Log::OpenFile(const std::filesystem::path& path)
{
    CloseFile();
    s_filePath = path.string();
    s_fileFailed = false;
    s_file = std::fopen(path.c_str(), "a");
    if (!s_file)
    {
        // s_file is null here, so this can reach standard error only.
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

bool Log::FileFailed()
{
    return s_fileFailed;
}

void Log::SetQuiet(bool quiet)
{
    s_quiet = quiet;
}

} // namespace platform
