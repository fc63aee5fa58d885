// The two shader kits over one way of reporting.
#include "desktop/renderer/opengl/shader.h"

#include "core/report.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace
{

// Prints "<heading>\n<log>\n" when the GL reports a log of `length` bytes; the
// buffer lives only for this call, and when it cannot be had the log is left out.
template <typename Fetch> void print_log(GLint length, const char *heading, Fetch &&fetch)
{
    // The GL counts the terminating zero in this length, so 0 means there is no log, while 1 is an
    // empty text that still prints its heading.
    if (length <= 0)
        return;
    auto *log = static_cast<char *>(std::malloc(static_cast<size_t>(length)));
    if (log == nullptr)
        return;
    // Ended at both ends: the first zero leaves an empty string if the fetch writes nothing, the
    // last one keeps printf inside the buffer.
    log[0] = '\0';
    fetch(length, log);
    log[length - 1] = '\0';
    std::printf("%s\n%s\n", heading, log);
    std::free(log);
}

// Serves shaders and programs alike, since ARB objects share one query; the core functions below
// ask by kind and call print_log themselves. A failed query leaves the length at 0 and prints
// nothing.
void print_arb_log(GLhandleARB object, const char *heading)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    print_log(length, heading, [&](GLint n, char *log) { glGetInfoLogARB(object, n, nullptr, log); });
}

// The handle as the link failure prints it: a signed number where the headers make
// it an integer, the address where they make it a pointer.
template <typename Handle> int handle_number(Handle handle)
{
    // The branch not taken is never instantiated, which matters because neither cast compiles for
    // the other kind of handle.
    if constexpr (std::is_pointer_v<Handle>)
        return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
    else
        return static_cast<int>(handle);
}

} // namespace

// The handle comes back even when compiling failed, so a caller learns of it from the link status,
// as build_fetch_program does. Deleting the shader is left to the caller.
GLhandleARB load_shader(GLenum type, const char *source)
{
    GLhandleARB shader = glCreateShaderObjectARB(type);
    glShaderSourceARB(shader, 1, &source, nullptr);
    glCompileShaderARB(shader);
    print_arb_log(shader, "Shader compile log:");
    // Starts at 0 so that a query that writes nothing counts as a failure.
    GLint compiled = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (compiled == 0)
        std::printf("Failed to compile shader %s\n", source);
    return shader;
}

void link_program(GLhandleARB program)
{
    glLinkProgramARB(program);
    print_arb_log(program, "Program link log:");
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (linked == 0)
        std::printf("Failed to link program %d\n", handle_number(program));
}

GLint get_location(GLhandleARB program, const char *name)
{
    GLint location = glGetUniformLocationARB(program, name);
    // The second test runs only after a failed lookup. The -1 is still returned, and the GL
    // silently ignores a glUniform call at that location, so a uniform the linker dropped does no
    // harm.
    if (location == -1 && first_missing_uniform(program, name))
        std::printf("No such uniform named %s\n", name);
    return location;
}

GLuint load_core_shader(GLenum type, const char *source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    print_log(length, "Shader compile log:", [&](GLint n, char *log) { glGetShaderInfoLog(shader, n, nullptr, log); });
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0)
        std::printf("Failed to compile shader %s\n", source);
    return shader;
}

// Returns no result: build_field_program asks for the link status again and deletes the program
// when it is 0.
void link_core_program(GLuint program)
{
    glLinkProgram(program);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    print_log(length, "Program link log:", [&](GLint n, char *log) { glGetProgramInfoLog(program, n, nullptr, log); });
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
        std::printf("Failed to link program %d\n", static_cast<int>(program));
}

GLint get_core_location(GLuint program, const char *name)
{
    GLint location = glGetUniformLocation(program, name);
    if (location == -1 && first_missing_uniform(program, name))
        std::printf("No such uniform named %s\n", name);
    return location;
}

void set_ripple_uniform(GLhandleARB program, const RippleParam &param, const RippleParams &params)
{
    const GLint location = get_location(program, param.name);
    const float *v = param_values(params, param);
    switch (param.kind) {
    case UniformKind::vec4: glUniform4fvARB(location, 1, v); break;
    case UniformKind::mat4: glUniformMatrix4fvARB(location, 1, GL_FALSE, v); break;
    case UniformKind::scalar: glUniform1fARB(location, *v); break;
    // Flags are stored as floats, and comparing keeps 0.5 as 1 where a plain cast to int would
    // give 0.
    case UniformKind::flag: glUniform1iARB(location, *v != 0.0f ? 1 : 0); break;
    }
}

// set_field_uniforms calls this on every feedback or compute field pass, so the name is looked up
// afresh each time.
void set_core_ripple_uniform(GLuint program, const RippleParam &param, const RippleParams &params)
{
    const GLint location = get_core_location(program, param.name);
    const float *v = param_values(params, param);
    switch (param.kind) {
    case UniformKind::vec4: glUniform4fv(location, 1, v); break;
    // Sixteen floats are read from v, column by column as GL_FALSE asks; vec4 reads four, the
    // other kinds one.
    case UniformKind::mat4: glUniformMatrix4fv(location, 1, GL_FALSE, v); break;
    case UniformKind::scalar: glUniform1f(location, *v); break;
    case UniformKind::flag: glUniform1i(location, *v != 0.0f ? 1 : 0); break;
    }
}
