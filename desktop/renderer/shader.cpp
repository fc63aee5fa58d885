// Shader toolkit.
#include "desktop/renderer/shader.h"

#include "core/report.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// Prints "<heading>\n<log>\n" when the GL reports a log for the object. The
// buffer lives only for this call; when it cannot be had, the log is left out.
void print_log(GLhandleARB object, const char *heading)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0)
        return;
    auto *log = static_cast<GLcharARB *>(std::malloc(static_cast<size_t>(length)));
    if (log == nullptr)
        return;
    // Both terminators are set here, so printf gets a bounded string even if the GL writes
    // nothing: the first byte covers an untouched buffer, the last byte a full one.
    log[0] = '\0';
    glGetInfoLogARB(object, length, nullptr, log);
    log[length - 1] = '\0';
    std::printf("%s\n%s\n", heading, log);
    std::free(log);
}

} // namespace

// Returns the handle even when compilation fails; a caller learns of the failure from the link
// status, as build_program does.
GLhandleARB load_shader(GLenum type, const char *source)
{
    GLhandleARB shader = glCreateShaderObjectARB(type);
    glShaderSourceARB(shader, 1, &source, nullptr);
    glCompileShaderARB(shader);
    print_log(shader, "Shader compile log:");
    GLint compiled = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (compiled == 0)
        std::printf("Failed to compile shader %s\n", source);
    return shader;
}

// Anything that takes effect at link time, such as capture_field_point's varyings, must be set on
// the program before this call.
void link_program(GLhandleARB program)
{
    glLinkProgramARB(program);
    print_log(program, "Program link log:");
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (linked == 0)
        std::printf("Failed to link program %d\n", static_cast<int>(program));
}

// A result of -1 can go straight to the glUniform calls, which ignore it. set_field_uniforms looks
// names up on every field pass, so first_missing_uniform decides whether a miss is printed.
GLint get_location(GLhandleARB program, const char *name)
{
    GLint location = glGetUniformLocationARB(program, name);
    if (location == -1 && first_missing_uniform(static_cast<uintptr_t>(program), name))
        std::printf("No such uniform named %s\n", name);
    return location;
}
