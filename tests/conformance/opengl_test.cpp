// The conformance cases on the desktop's OpenGL renderer, in process on the
// test's own window (a private Xvfb): its adapter to the runner's core.
#include "core/font8x13.h"
#include "core/png_decode.h"
#include "core/state.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/conformance/desktop_runner.h"

#include <GL/freeglut.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// The size comes from the window at the call, not from the adapter, so a read after resize has the
// new size.
void read_window(ConformanceImage &out)
{
    out.width = glutGet(GLUT_WINDOW_WIDTH);
    out.height = glutGet(GLUT_WINDOW_HEIGHT);
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    // Rows must come without padding, as ConformanceImage::at expects. With the default alignment
    // of 4, a window 101 pixels wide would take 304 bytes a row instead of 303, which would slant
    // the picture and write past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// The caller's n must match the size the objects were made for, since glGetTexImage writes the
// whole texture whatever room out.xyzw has. With n = 4 that room is 64 floats, 256 bytes.
void read_field(VertexPath path, int n, ConformanceField &out)
{
    out.n = n;
    out.float_target = float_formats();
    out.xyzw.assign(static_cast<size_t>(n) * n * 4, 0.0f);
    if (path == VertexPath::vertex_fetch) {
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
        // Asked for as floats, so the GL itself converts an 8-bit target's texels to k / 255.
        glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, GL_FLOAT, out.xyzw.data());
        // Unbound again, so that the read does not show up in bound_state.
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, gl2().vbo);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(out.xyzw.size() * sizeof(float)),
                           out.xyzw.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// The reads above finish inside the call, so none is ever outstanding.
int pending() { return 0; }

// Shared by bound_state, clear_bindings and disturb_bindings so that they cover the same units, 0
// to 3. A pass that used a fifth unit would need this raised to be checked there.
constexpr GLenum kUnits = 4;

// Bindings and switches of the compatibility profile that a pass may set.
std::string bound_state()
{
    std::string out;
    // Adds the separator only after the first entry, so two findings read "blending, a 2-D texture
    // on unit 1" and none leaves the empty string.
    const auto name = [&](const std::string &what) { out += (out.empty() ? "" : ", ") + what; };
    const auto get = [](GLenum what) {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return v;
    };
    const std::pair<GLenum, const char *> bindings[] = {
        {GL_FRAMEBUFFER_BINDING, "a framebuffer"},
        {GL_RENDERBUFFER_BINDING, "a renderbuffer"},
        {GL_CURRENT_PROGRAM, "a program"},
        {GL_ARRAY_BUFFER_BINDING, "an array buffer"},
        {GL_ELEMENT_ARRAY_BUFFER_BINDING, "an element array buffer"},
        {GL_PIXEL_PACK_BUFFER_BINDING, "a pixel pack buffer"},
        {GL_PIXEL_UNPACK_BUFFER_BINDING, "a pixel unpack buffer"},
    };
    for (const auto &[what, words] : bindings)
        if (get(what) != 0)
            name(words);
    // These two bindings came with GL 3.0. Asking an older context for them could raise an error,
    // which gl_errors would then report against the case.
    if (epoxy_gl_version() >= 30) {
        if (get(GL_VERTEX_ARRAY_BINDING) != 0)
            name("a vertex array");
        if (get(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING) != 0)
            name("a transform feedback buffer");
    }
    // Has to come before the loop over the units below, which moves the active unit itself.
    if (get(GL_ACTIVE_TEXTURE) != GL_TEXTURE0)
        name("another active texture unit than 0");
    const std::pair<GLenum, const char *> switches[] = {
        {GL_DEPTH_TEST, "the depth test"},
        {GL_FOG, "fog"},
        {GL_BLEND, "blending"},
        {GL_CULL_FACE, "face culling"},
        {GL_LIGHTING, "lighting"},
        {GL_VERTEX_ARRAY, "the vertex array"},
        {GL_TEXTURE_COORD_ARRAY, "the texture coordinate array"},
        {GL_TEXTURE_GEN_S, "texture coordinate generation"},
    };
    for (const auto &[what, words] : switches)
        if (glIsEnabled(what))
            name(words);
    // The GL writes two values for this query, front and back, so the one-value get above would be
    // overrun.
    GLint mode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    if (mode[0] != GL_FILL)
        name("a polygon mode other than fill");
    for (GLenum unit = 0; unit < kUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        const std::string u = " on unit " + std::to_string(unit);
        const std::pair<GLenum, const char *> targets[] = {{GL_TEXTURE_1D, "1-D texturing"},
                                                           {GL_TEXTURE_2D, "2-D texturing"},
                                                           {GL_TEXTURE_RECTANGLE_ARB, "rectangle texturing"}};
        for (const auto &[what, words] : targets)
            if (glIsEnabled(what))
                name(words + u);
        const std::pair<GLenum, const char *> textures[] = {{GL_TEXTURE_BINDING_1D, "a 1-D texture"},
                                                            {GL_TEXTURE_BINDING_2D, "a 2-D texture"},
                                                            {GL_TEXTURE_BINDING_RECTANGLE_ARB, "a rectangle texture"}};
        for (const auto &[what, words] : textures)
            if (get(what) != 0)
                name(words + u);
    }
    // Leaves unit 0 active whatever the pass had left, so a second call no longer reports another
    // active unit.
    glActiveTexture(GL_TEXTURE0);
    return out;
}

void clear_bindings()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (epoxy_gl_version() >= 30) {
        // Comes before the client arrays are disabled below, because those switches belong to the
        // bound vertex array: in the other order, array 0 would keep its own.
        glBindVertexArray(0);
        glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    }
    for (GLenum cap : {GL_DEPTH_TEST, GL_FOG, GL_BLEND, GL_CULL_FACE, GL_LIGHTING, GL_TEXTURE_GEN_S})
        glDisable(cap);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Counts down so that unit 0, the default, is the last one made active. The test compares
    // before it decrements, so the body sees 3, 2, 1, 0 and the unsigned counter never wraps
    // inside it.
    for (GLenum unit = kUnits; unit-- > 0;) {
        glActiveTexture(GL_TEXTURE0 + unit);
        for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE_ARB}) {
            glDisable(target);
            glBindTexture(target, 0);
        }
    }
}

// The picture the renderer's objects are made with, for the life of the process.
const DecodedImage &the_logo()
{
    // Decoded on the first call from a path relative to the working directory, so start must
    // change directory before anything calls this.
    static const DecodedImage logo = decode_png("logo.png");
    return logo;
}

// A caller's own objects, made once, bound wherever a pass could find them.
void disturb_bindings()
{
    static GLuint textures[3] = {0, 0, 0}, buffers[2] = {0, 0}, array = 0;
    const GLenum targets[3] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE_ARB};
    // The GL never hands out 0 as a new name, so a zero here means nothing has been made yet.
    if (textures[0] == 0) {
        glGenTextures(3, textures);
        glGenBuffers(2, buffers);
        if (epoxy_gl_version() >= 30)
            glGenVertexArrays(1, &array);
    }
    for (GLenum unit = 0; unit < kUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        // The first bind fixes a texture's type, so a name must stay with its own target on every
        // unit.
        for (int k = 0; k < 3; ++k)
            glBindTexture(targets[k], textures[k]);
    }
    // Bound before the element array buffer, whose binding is stored in the bound vertex array.
    // Before GL 3.0 the name stays 0 and this is passed over.
    if (array != 0)
        glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // Leaves unit 3 active, so a pass that takes unit 0 for granted binds its texture in the wrong
    // place and shows it.
    glActiveTexture(GL_TEXTURE0 + kUnits - 1);
}

// The window by its title among the screen's: the GLX drawable is another.
Window the_window(Display *display)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    // Lists the root's direct children only, so a window that a window manager has wrapped in a
    // frame would not be found. The result is 0 when no title matches.
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr && std::strcmp(name, "Ondalix") == 0)
            found = children[i];
        XFree(name);
    }
    XFree(children);
    return found;
}

// What the window shows, from the window system: the GL's front buffer on
// Xvfb is a copy the swap does not fill.
void read_presented(ConformanceImage &out)
{
    // The GL's work is finished and the X server has handled the requests sent so far before the
    // picture is taken, so that it is not of an earlier frame.
    glFinish();
    Display *display = glXGetCurrentDisplay();
    XSync(display, False);
    const Window window = the_window(display);
    out.width = glutGet(GLUT_WINDOW_WIDTH);
    out.height = glutGet(GLUT_WINDOW_HEIGHT);
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(out.width),
                              static_cast<unsigned>(out.height), AllPlanes, ZPixmap);
    // The image then stays at its full size and all black.
    if (image == nullptr)
        return;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // X counts rows from the top and ConformanceImage from the bottom: at a height of 480,
            // y = 0 reads row 479.
            const unsigned long p = XGetPixel(image, x, out.height - 1 - y);
            unsigned char *to = &out.rgb[(static_cast<size_t>(y) * out.width + x) * 3];
            // Expects red in bits 16 to 23, green below it and blue lowest: 0x336699 gives 51,
            // 102, 153.
            to[0] = static_cast<unsigned char>(p >> 16 & 0xFF);
            to[1] = static_cast<unsigned char>(p >> 8 & 0xFF);
            to[2] = static_cast<unsigned char>(p & 0xFF);
        }
    XDestroyImage(image);
}

// The window's size, as the platform's reshape gives it: freeglut's events
// handled until the window has it.
bool resize(int wide, int high)
{
    // freeglut wants a display callback when it handles a window's events; an empty one draws
    // nothing of its own.
    glutDisplayFunc([] {});
    glutReshapeWindow(wide, high);
    // Waits at most 400 times 5 ms, about two seconds, and the return below tells whether the size
    // arrived.
    for (int i = 0; i < 400 && (glutGet(GLUT_WINDOW_WIDTH) != wide || glutGet(GLUT_WINDOW_HEIGHT) != high); ++i) {
        glutMainLoopEvent();
        usleep(5000);
    }
    return glutGet(GLUT_WINDOW_WIDTH) == wide && glutGet(GLUT_WINDOW_HEIGHT) == high;
}

ConformanceAdapter opengl_adapter()
{
    ConformanceAdapter a;
    a.renderer = &opengl2_renderer;
    // Read from the window each time, since the runner asks for an adapter before each case. The
    // lose_objects and objects_back hooks stay null, which the not_applicable entry below accounts
    // for.
    a.width = glutGet(GLUT_WINDOW_WIDTH);
    a.height = glutGet(GLUT_WINDOW_HEIGHT);
    a.layout = ScreenLayout::window;
    a.logo = &the_logo();
    a.read_window = read_window;
    a.read_field = read_field;
    a.pending = pending;
    a.bound_state = bound_state;
    a.clear_bindings = clear_bindings;
    a.disturb_bindings = disturb_bindings;
    a.resize = resize;
    a.read_presented = read_presented;
    a.not_applicable = {{"RemakeKeepsTheFrame", "the desktop's GL context is never lost: remake_objects has nothing "
                                                "to make again"}};
    a.glyph_rows = [](unsigned char c) { return glyph_rows(c).data(); };
    a.glyph_descent = kGlyphDescent;
    return a;
}

bool start(int &argc, char **argv)
{
    create_window(&argc, argv);
    if (chdir(ONDALIX_BUILD_DIR "/resources") != 0) {
        std::fprintf(stderr, "no resources directory in %s\n", ONDALIX_BUILD_DIR);
        return false;
    }
    // Mapped and on the screen, so that the window system holds what a swap shows.
    glutDisplayFunc([] {});
    glutPositionWindow(0, 0);
    XWindowAttributes seen{};
    // Gives the window about two seconds to become viewable with its corner on the screen, then
    // goes on either way.
    for (int i = 0; i < 400; ++i) {
        glutMainLoopEvent();
        XGetWindowAttributes(glXGetCurrentDisplay(), the_window(glXGetCurrentDisplay()), &seen);
        if (seen.map_state == IsViewable && seen.x >= 0 && seen.y >= 0)
            break;
        usleep(5000);
    }
    // Static, so the address handed to the renderer stays valid after this function returns.
    static const OpenglSurface surface{[] { glutSwapBuffers(); }};
    std::string why;
    // The objects are made only once the renderer has started; whichever step fails leaves its
    // reason in why.
    if (opengl2_renderer.start(&surface, why) != Answer::yes ||
        opengl2_renderer.make_objects(kFieldSize, the_logo(), why) != Answer::yes) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> gl_errors()
{
    std::vector<std::string> out;
    // The GL may hold several error flags and each call clears one, so this reads until none is
    // left. An error left behind would be blamed on the next case.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        out.push_back("the GL's error " + std::to_string(e) + " after the case");
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // before_case and end stay empty, which the runner tests before calling them.
    DesktopRunner runner;
    runner.api = "OpenGL";
    runner.start = start;
    runner.adapter = opengl_adapter;
    runner.after_case = gl_errors;
    return run_desktop_conformance(argc, argv, runner);
}
