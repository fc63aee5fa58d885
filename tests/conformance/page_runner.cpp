// The conformance cases on the page's renderer, built into the tests' page:
// the WebGL 2 and the WebGPU adapters, and the calls a test's script makes to
// run a case a step a call (tests/web/conformance_test.py), the page's own
// frames held meanwhile.
#include "core/state.h"
#include "tests/conformance/conformance.h"
#include "web/platform/page.h"
#include "web/renderer/webgl2/probe.h"
#include "web/renderer/webgpu/probe.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>

extern "C" {
// tests/conformance/page_reads.js: reads that land when the device has them, and losses.
void conformance_wgpu_begin();
// Starts a read and returns before the pixels are there. They are written through this pointer
// later, so the caller's memory has to stay in place at its full size until nothing is pending.
void conformance_wgpu_read_canvas(unsigned char *rgb, int width, int height);
void conformance_wgpu_read_field(int kind, int id, int n, int stride, float *out);
int conformance_wgpu_pending();
void conformance_webgl2_lose();
int conformance_webgl2_back();
void conformance_wgpu_lose();
int conformance_wgpu_back();
}

namespace
{

// The drawing buffer's own pixels, which the reads and the adapter's sizes go by, not the size the
// page's style shows the canvas at.
int canvas_width()
{
    return EM_ASM_INT({ return Module.canvas.width; });
}
int canvas_height()
{
    return EM_ASM_INT({ return Module.canvas.height; });
}

// Finished when it returns, unlike the WebGPU read. It reads whichever read framebuffer is bound,
// with row 0 at the bottom as GL counts rows. A bound pixel pack buffer would make GL take the
// pointer as an offset into that buffer.
void webgl2_read_window(ConformanceImage &out)
{
    out.width = canvas_width();
    out.height = canvas_height();
    // Four bytes a pixel, so each row ends on GL's default pack alignment of 4 and no padding
    // comes between rows. Reading three bytes a pixel would lose that at most widths.
    std::vector<unsigned char> rgba(static_cast<size_t>(out.width) * out.height * 4);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    // Drops alpha: pixel 2 is copied from bytes 8 to 10 of the RGBA into bytes 6 to 8 of the RGB.
    for (size_t i = 0, n = static_cast<size_t>(out.width) * out.height; i < n; ++i)
        std::memcpy(&out.rgb[i * 3], &rgba[i * 4], 3);
}

// The probe gets a bare pointer and no size, so n has to be the side of the field it reads: a
// smaller n would let it write past the end of n * n texels of four floats.
void webgl2_field(VertexPath path, int n, ConformanceField &out)
{
    out.n = n;
    out.xyzw.assign(static_cast<size_t>(n) * n * 4, 0.0f);
    webgl2_read_field(path, out.xyzw.data());
    out.float_target = webgl2_float_target();
}

// Both WebGL 2 reads above have their data on return, so there is nothing to wait for.
int no_reads_pending() { return 0; }

// Shared by the query, the clearing and the disturbing below, so the three cover the same units, 0
// to 3. A texture left on unit 4 or above goes unnoticed.
constexpr GLuint kUnits = 4;
constexpr GLuint kAttributes = 8;

// Names in words whatever differs from GL's defaults, joined by commas, such as "a program,
// blending"; an empty string means nothing was left behind. It unbinds nothing, but the active
// texture unit is 0 afterwards whatever it was before.
std::string webgl2_bound_state()
{
    std::string out;
    const auto name = [&](const std::string &what) { out += (out.empty() ? "" : ", ") + what; };
    const auto get = [](GLenum what) {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return v;
    };
    // The element array buffer is part of the bound vertex array's state, so its entry tells of
    // the array bound at this moment, not of a binding of the context's own.
    const std::pair<GLenum, const char *> bindings[] = {
        {GL_DRAW_FRAMEBUFFER_BINDING, "a draw framebuffer"},
        {GL_READ_FRAMEBUFFER_BINDING, "a read framebuffer"},
        {GL_RENDERBUFFER_BINDING, "a renderbuffer"},
        {GL_CURRENT_PROGRAM, "a program"},
        {GL_ARRAY_BUFFER_BINDING, "an array buffer"},
        {GL_VERTEX_ARRAY_BINDING, "a vertex array"},
        {GL_ELEMENT_ARRAY_BUFFER_BINDING, "an element array buffer"},
        {GL_COPY_READ_BUFFER_BINDING, "a copy read buffer"},
        {GL_COPY_WRITE_BUFFER_BINDING, "a copy write buffer"},
        {GL_PIXEL_PACK_BUFFER_BINDING, "a pixel pack buffer"},
        {GL_PIXEL_UNPACK_BUFFER_BINDING, "a pixel unpack buffer"},
        {GL_UNIFORM_BUFFER_BINDING, "a uniform buffer"},
        {GL_TRANSFORM_FEEDBACK_BINDING, "a transform feedback"},
        {GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, "a transform feedback buffer"},
    };
    for (const auto &[what, words] : bindings)
        if (get(what) != 0)
            name(words);
    // Has to come before the loop over the units, which sets the active unit itself and would hide
    // the one that was left.
    if (get(GL_ACTIVE_TEXTURE) != GL_TEXTURE0)
        name("another active texture unit than 0");
    // All of these are off in a new context, so any found on was switched on since and not put
    // back.
    const std::pair<GLenum, const char *> switches[] = {
        {GL_DEPTH_TEST, "the depth test"},
        {GL_BLEND, "blending"},
        {GL_CULL_FACE, "face culling"},
        {GL_SCISSOR_TEST, "the scissor test"},
        {GL_RASTERIZER_DISCARD, "rasteriser discard"},
        {GL_POLYGON_OFFSET_FILL, "polygon offset"},
    };
    for (const auto &[what, words] : switches)
        if (glIsEnabled(what))
            name(words);
    // The enabled flags, too, are those of the vertex array bound now.
    for (GLuint a = 0; a < kAttributes; ++a) {
        GLint on = 0;
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        if (on)
            name("vertex attribute array " + std::to_string(a));
    }
    // GL answers a texture binding query for the active unit alone, so each unit is made active
    // before it is asked about.
    for (GLuint unit = 0; unit < kUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        const std::string u = " on unit " + std::to_string(unit);
        if (get(GL_TEXTURE_BINDING_2D) != 0)
            name("a 2-D texture" + u);
        if (get(GL_TEXTURE_BINDING_3D) != 0)
            name("a 3-D texture" + u);
        if (get(GL_TEXTURE_BINDING_2D_ARRAY) != 0)
            name("a 2-D array texture" + u);
    }
    glActiveTexture(GL_TEXTURE0);
    return out;
}

// Puts back the defaults that the query above looks for. Vertex array 0 is bound before the
// element array buffer and the attributes are reset: with another array still bound, those calls
// would change that array's own contents and leave the default one as it was.
void webgl2_clear_bindings()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    for (GLenum target :
         {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GL_PIXEL_PACK_BUFFER,
          GL_PIXEL_UNPACK_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER})
        glBindBuffer(target, 0);
    for (GLenum cap :
         {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST, GL_RASTERIZER_DISCARD, GL_POLYGON_OFFSET_FILL})
        glDisable(cap);
    for (GLuint a = 0; a < kAttributes; ++a)
        glDisableVertexAttribArray(a);
    // The test comes before the decrement, so the body sees 3, 2, 1, 0: the unsigned counter does
    // not wrap inside it, and unit 0 is left active.
    for (GLuint unit = kUnits; unit-- > 0;) {
        glActiveTexture(GL_TEXTURE0 + unit);
        for (GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_2D_ARRAY})
            glBindTexture(target, 0);
    }
}

// A caller's own objects, made once, bound wherever a pass could find them.
void webgl2_disturb_bindings()
{
    static GLuint textures[3] = {0, 0, 0}, buffers[2] = {0, 0}, array = 0;
    const GLenum targets[3] = {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_2D_ARRAY};
    // The names outlive a call, but not the context that made them. After a lost context
    // glIsTexture denies the old name, and the whole set is made again.
    if (textures[0] == 0 || !glIsTexture(textures[0])) {
        glGenTextures(3, textures);
        glGenBuffers(2, buffers);
        glGenVertexArrays(1, &array);
    }
    for (GLuint unit = 0; unit < kUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        // A texture keeps the target it is first bound to, so textures[k] goes with targets[k] on
        // every unit.
        for (int k = 0; k < 3; ++k)
            glBindTexture(targets[k], textures[k]);
    }
    // Bound first, so that the element array buffer below is recorded in this array and not in the
    // default one.
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // Leaves unit 3 active, so a pass that binds a texture without choosing its unit does not land
    // on unit 0.
    glActiveTexture(GL_TEXTURE0 + kUnits - 1);
}

void webgpu_read_window(ConformanceImage &out)
{
    out.width = canvas_width();
    out.height = canvas_height();
    // Sized before the read starts, since the pixels land after this returns. Resizing or freeing
    // the image before then would leave the read with a dangling pointer.
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    conformance_wgpu_read_canvas(out.rgb.data(), out.width, out.height);
}

void webgpu_field(VertexPath path, int n, ConformanceField &out)
{
    int holder[4] = {0, 0, 0, 0}; // buffer or texture, its id, n, a row's bytes
    // The probe fills in where the field is held, and the read below passes the four numbers on in
    // the same order. The floats land later, under the same rule as the canvas's pixels.
    webgpu_field_holder(path, holder);
    out.n = n;
    out.float_target = true;
    out.xyzw.assign(static_cast<size_t>(n) * n * 4, 0.0f);
    conformance_wgpu_read_field(holder[0], holder[1], holder[2], holder[3], out.xyzw.data());
}

bool webgl2_back() { return conformance_webgl2_back() != 0; }

bool webgpu_back()
{
    // While the device is still away nothing is touched, so it can be asked again.
    if (conformance_wgpu_back() == 0)
        return false;
    conformance_wgpu_begin(); // the new device's canvas, copyable again
    return true;
}

// The canvas's drawing buffer at a new size, as the page's own fit sets it.
bool resize_canvas(int wide, int high)
{
    emscripten_set_canvas_element_size("#canvas", wide, high);
    // Reads the size back from the canvas and succeeds when both sides took it.
    return canvas_width() == wide && canvas_height() == high;
}

// The page draws its text in the browser's own monospaced font, smoothed, not
// in the window's 8 by 13 cells; and the browser shows the canvas when the task
// that drew it ends, keeping nothing of its drawing buffer after it.
constexpr const char *kOtherFont = "the page's text is the browser's monospaced font, smoothed, not the 8 by 13 cells";
constexpr const char *kShownAtTheTasksEnd =
    "the browser shows the canvas when the task ends and keeps nothing of its drawing buffer to read after";

// Kept outside the functions because a case runs over many calls from the script: the start fills
// it in, and it is still there for the steps that follow.
ConformanceAdapter adapter;

} // namespace

extern "C" {

// The cases' names, one a line.
EMSCRIPTEN_KEEPALIVE const char *ondalix_conformance_cases()
{
    // Static, so the pointer handed to the script outlives the call. The next call rebuilds the
    // text, and an earlier pointer is then no longer good.
    static std::string names;
    names.clear();
    for (const std::string &name : conformance_cases())
        names += name + "\n";
    return names.c_str();
}

// Starts a case on the renderer the page draws with.
EMSCRIPTEN_KEEPALIVE void ondalix_conformance_start(const char *name)
{
    const Renderer &r = page_renderer();
    // Clears the hooks of the case before, so that one not set below stays empty.
    adapter = {};
    adapter.renderer = &r;
    adapter.width = canvas_width();
    adapter.height = canvas_height();
    adapter.layout = ScreenLayout::page;
    adapter.logo = &page_logo();
    adapter.resize = resize_canvas;
    adapter.not_applicable = {{"TextGlyphs", kOtherFont}, {"PresentShowsTheFrame", kShownAtTheTasksEnd}};
    // Chosen by the renderer's own name for its API; any other name gets the WebGL 2 hooks.
    if (std::strcmp(r.api, "WebGPU") == 0) {
        conformance_wgpu_begin();
        adapter.read_window = webgpu_read_window;
        adapter.read_field = webgpu_field;
        adapter.pending = conformance_wgpu_pending;
        adapter.lose_objects = conformance_wgpu_lose;
        adapter.objects_back = webgpu_back;
        // The three hooks for bound state stay unset here, and the case that is about them is
        // listed with its reason.
        adapter.not_applicable.push_back({"StateOnReturn", "WebGPU binds nothing past a pass encoder's end: no "
                                                           "pass's state reaches a later pass or a caller's drawing"});
    } else {
        adapter.read_window = webgl2_read_window;
        adapter.read_field = webgl2_field;
        adapter.pending = no_reads_pending;
        adapter.bound_state = webgl2_bound_state;
        adapter.clear_bindings = webgl2_clear_bindings;
        adapter.disturb_bindings = webgl2_disturb_bindings;
        adapter.lose_objects = conformance_webgl2_lose;
        adapter.objects_back = webgl2_back;
    }
    // Comes last, when the hooks and the list of cases that do not apply are complete.
    conformance_start(adapter, name);
}

// One step of it: 1 once it is over.
EMSCRIPTEN_KEEPALIVE int ondalix_conformance_step() { return conformance_step() ? 1 : 0; }

// Why it does not apply to the page's renderer; empty when it does.
EMSCRIPTEN_KEEPALIVE const char *ondalix_conformance_not_applicable() { return conformance_not_applicable().c_str(); }

// Its failures, one a line.
EMSCRIPTEN_KEEPALIVE const char *ondalix_conformance_failures()
{
    // Rebuilt at each call, like the names above: read it before asking again. Without failures it
    // is an empty string.
    static std::string lines;
    lines.clear();
    for (const std::string &line : conformance_failures())
        lines += line + "\n";
    return lines.c_str();
}
}
