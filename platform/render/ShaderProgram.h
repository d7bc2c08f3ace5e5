#pragma once

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace platform::render
{

// A linked GLSL program. Needs a current GL context; throws std::runtime_error with the compiler's
// log when a stage does not compile or link.
class ShaderProgram
{
public:
    ShaderProgram(const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const;
    // Forgets the program without touching GL, for when its context is already gone.
    void Abandon() { m_program = 0; }
    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, const glm::vec2& value);
    void Set(const char* name, const glm::vec3& value);
    void Set(const char* name, const glm::vec4& value);
    void Set(const char* name, const glm::mat4& value);

private:
    int Location(const char* name);

    unsigned m_program = 0;
    std::unordered_map<std::string, int> m_locations;
};

} // namespace platform::render
