/*
 * Builds a GL program from two GLSL stages and sets its uniforms by name. The constructor compiles
 * and links, throwing with the driver's log on failure; each Set overload resolves its name
 * through Location, which caches lookups. Uniform calls act on the program in use, so Use must
 * come before Set.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/render/Gl.h"
#include "platform/render/Shaders.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace platform::render
{

namespace
{
// Returns a shader name the caller must delete. The version header goes in as the first of two
// strings, which GL joins, so a source must not carry its own version line.
unsigned Compile(GLenum stage, const char* source)
{
    unsigned shader = glCreateShader(stage);
    const char* parts[] = {shaders::VERSION_HEADER, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed char keeps the text terminated, and data() usable, even when the
        // reported length is 0.
        std::vector<char> log(static_cast<size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log.data());
    }
    return shader;
}
} // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource)
{
    unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource);
    unsigned fs = 0;
    try
    {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    }
    catch (...)
    {
        // A throwing constructor runs no destructor, so the vertex stage is released by hand here.
        glDeleteShader(vs);
        throw;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // GL keeps attached shaders alive until the program goes, so these only mark them for
    // deletion.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        GLint length = 0;
        glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length) + 1);
        glGetProgramInfoLog(m_program, length, nullptr, log.data());
        glDeleteProgram(m_program);
        throw std::runtime_error(std::string("shader does not link: ") + log.data());
    }
}

ShaderProgram::~ShaderProgram()
{
    // Zero after Abandon, when no GL call may be made.
    if (m_program)
        glDeleteProgram(m_program);
}

void ShaderProgram::Use() const
{
    glUseProgram(m_program);
}

int ShaderProgram::Location(const char* name)
{
    // A name the program lacks is cached as -1, which GL ignores when setting.
    auto it = m_locations.find(name);
    if (it == m_locations.end())
        it = m_locations.emplace(name, glGetUniformLocation(m_program, name)).first;
    return it->second;
}

void ShaderProgram::Set(const char* name, int value)
{
    glUniform1i(Location(name), value);
}
void ShaderProgram::Set(const char* name, float value)
{
    glUniform1f(Location(name), value);
}
void ShaderProgram::Set(const char* name, const glm::vec2& value)
{
    glUniform2fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::vec3& value)
{
    glUniform3fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::vec4& value)
{
    glUniform4fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::mat4& value)
{
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

} // namespace platform::render
