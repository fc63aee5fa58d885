// The frame plan: everything a renderer draws in one frame, computed from the
// demo state once a frame after its update. Renderers draw from it alone.
#pragma once

#include "core/matrix.h"
#include "core/preview.h"
#include "core/scene.h"
#include "core/state.h"
#include "core/vertices.h"

#include <array>
#include <string>
#include <vector>

// The frame's passes in their order; each runs until the next begins.
enum class FramePass { field, preview, mesh, text };

// The texture units of the field's vertex-stage reads, the same on every
// renderer: unit 0 holds the logo (ripples) or the height ramp (mesh), unit 1
// the angle map, so tx for the mesh's vertex stage and the rings' depth for
// the per-point field sit past both.
constexpr int kFetchTextureUnit = 2;
constexpr int kRingDepthTextureUnit = 3;
// The grid's points as vertices of the per-point passes, at their texels'
// centres: a rectangle texture samples there, and texelFetch truncates to the texel.
constexpr float kGridPointOffset = 0.5f;

// The three rings' modelviews at the ring angles: each tumbles inside the one
// before it. The angles are single-precision products, as a GL stack gets them.
std::array<Mat4, 3> ring_modelviews(float rot1, float rot2);

// What the field pass needs: the grid's size, the way its vertices are made,
// the ripple uniforms (the twirl and the logo's height among them), the centres
// and the rings.
struct FieldPlan {
    int n = kFieldSize;
    VertexPath path = VertexPath::readback;
    float ripple_freq = 0.0f, ripple_scale = 0.0f, ripple_xlate = 0.0f, logo_scale = 0.0f, twirl_angle = 0.0f;
    std::array<float, 4> center{};
    bool rings = false;
    // One unit a texel over the n x n target: the ripple quad's projection.
    Mat4 field_projection{};
    // The rings' perspective over the n x n target, and each ring's modelview.
    Mat4 rings_projection{};
    std::array<Mat4, 3> ring_modelview{};
};

// A line of text and its baseline's start, in window pixels from the bottom-left corner.
struct TextLine {
    int x = 0, y = 0;
    std::string text;
};

struct FramePlan {
    FieldPlan field;
    int winwide = kWindowWidth, winhigh = kWindowHeight;
    // The drawing buffer behind the window, `density` of its pixels a window
    // pixel: winwide x winhigh at 1, unless the platform draws finer (the page
    // on a dense screen sets them after plan_frame).
    int buffer_wide = kWindowWidth, buffer_high = kWindowHeight;
    float density = 1.0f;
    ScreenLayout layout = ScreenLayout::window;
    std::array<float, 4> clear_color = kClearColor;
    float fog_start = kFogStart, fog_end = kFogEnd;
    // One unit a pixel over the window (the identity for an empty one): the
    // preview's and the text's projection.
    Mat4 window_projection{};
    std::array<PreviewCorner, 4> preview{};
    bool mesh = true;
    bool wireframe = false;
    Mat4 mesh_modelview{}, mesh_projection{};
    // The key list, empty while the help is off; the status line, empty while it is off.
    std::vector<TextLine> help;
    TextLine status;
    bool show_status = false;
    // The field the last frame made stands, and no field pass runs: the
    // bench's floor. Never set by the program itself.
    bool keep_field = false;
};

// The ripple program's per-frame float uniforms, by name; the centres go as
// the vec4 "centers" beside them.
struct UniformValue {
    const char *name;
    float value;
};
std::array<UniformValue, 5> ripple_uniforms(const FieldPlan &field);

// The plan of the frame the state shows; `times` are the renderer's medians
// for the status line.
FramePlan plan_frame(const DemoState &state, const PassTimes &times);
// The same into `plan`, reusing its storage: a frame loop that keeps one plan
// allocates nothing for it while the key list stays as it is.
void plan_frame(FramePlan &plan, const DemoState &state, const PassTimes &times);
// The field pass's part of it alone.
FieldPlan plan_field(const DemoState &state);
