#pragma once

#include <stdexcept>
#include <string>

namespace platform
{

// A data file that cannot be loaded. The message names the file, the object path and the field.
class LoadError : public std::runtime_error
{
public:
    LoadError(std::string file, std::string objectPath, std::string field, const std::string& problem);
    const std::string& File() const { return m_file; }
    const std::string& ObjectPath() const { return m_objectPath; }
    const std::string& Field() const { return m_field; }

private:
    std::string m_file;
    std::string m_objectPath;
    std::string m_field;
};

} // namespace platform
