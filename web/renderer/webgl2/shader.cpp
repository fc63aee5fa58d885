// The WebGL 2 renderer's shader verbs in the desktop's manner.
#include "web/renderer/webgl2/shader.h"

#include "core/report.h"

#include <cstdio>
#include <vector>

namespace
{

// The GL's log length counts the terminating zero, so a length of 1 is an empty log and prints
// nothing. Warnings print too, since the log is read whether or not the build succeeded.
void print_log(GLuint object, bool program, const char *heading)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return;
    std::vector<char> log(static_cast<size_t>(length), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    std::printf("%s\n%s\n", heading, log.data());
}

} // namespace

// The shader's name is returned even when compiling fails; the failure then shows up again at the
// link, where linked() can detect it.
GLuint load_shader(GLenum type, const char *source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    print_log(shader, false, "Shader compile log:");
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0)
        std::printf("Failed to compile shader %s\n", source);
    return shader;
}

GLuint link_program(GLuint vs, GLuint fs, const char *captured)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations and captured varyings take effect only at the next link, so both are set
    // before it. Location 0 is the one the draw calls enable; a layout qualifier in the shader
    // takes precedence over this binding.
    glBindAttribLocation(program, 0, "vertex");
    if (captured)
        glTransformFeedbackVaryings(program, 1, &captured, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    print_log(program, true, "Program link log:");
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
        std::printf("Failed to link program %d\n", static_cast<int>(program));
    return program;
}

// Needed because link_program's result is no sign of success.
bool linked(GLuint program)
{
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status != 0;
}

// A location of -1 is still returned: the glUniform calls silently ignore it, so a uniform the
// compiler dropped does no harm.
GLint get_location(GLuint program, const char *name)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location == -1 && first_missing_uniform(static_cast<uintptr_t>(program), name))
        std::printf("No such uniform named %s\n", name);
    return location;
}

void set_ripple_uniforms(GLuint program, const RippleParams &params, ParamUpload when)
{
    for (const RippleParam &p : kRippleParams) {
        if (p.upload != when)
            continue;
        const GLint location = get_location(program, p.name);
        const float *v = param_values(params, p);
        // The kind fixes how many floats are read from v: 4, 16 or 1. Matrices go up untransposed,
        // so they must be column by column. A flag is stored as a float and sent as an int, so 0.0
        // gives 0 and 0.5 gives 1.
        switch (p.kind) {
        case UniformKind::vec4: glUniform4fv(location, 1, v); break;
        case UniformKind::mat4: glUniformMatrix4fv(location, 1, GL_FALSE, v); break;
        case UniformKind::scalar: glUniform1f(location, *v); break;
        case UniformKind::flag: glUniform1i(location, *v != 0.0f ? 1 : 0); break;
        }
    }
}

// Stays bound on the active unit for the caller's upload. Setting the minifying filter is
// essential: the GL's default expects mipmaps, and a texture without them would be incomplete and
// sample as black.
GLuint make_texture(GLenum min_mag)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(min_mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min_mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}
