// The frame plan: everything a renderer draws in one frame, computed from the
// demo state once a frame after its update. Renderers draw from it alone.
#pragma once

#include "core/datapath.h"
#include "core/matrix.h"
#include "core/preview.h"
#include "core/ripple_params.h"
#include "core/scene.h"
#include "core/state.h"
#include "core/timing.h"
#include "core/vertices.h"

#include <array>
#include <string>
#include <string_view>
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
// the ripple program's parameters (the tunables, the phase and the centres
// among them) and the rings.
struct FieldPlan {
    int n = kFieldSize;
    VertexPath path = VertexPath::readback;
    RippleParams ripple{};
    bool rings = false;
    // One unit a texel over the n x n target: the ripple quad's projection.
    Mat4 field_projection{};
    // The rings' perspective over the n x n target, each ring's modelview, and
    // the two multiplied once here, in single precision as a shader takes them
    // (the product in double, then rounded).
    Mat4 rings_projection{};
    std::array<Mat4, 3> ring_modelview{};
    std::array<Mat4f, 3> ring_mvp{};
};

// A line of text and its baseline's start, in window pixels from the bottom-left corner.
struct TextLine {
    int x = 0, y = 0;
    std::string text;
};

// A box in window pixels: its bottom-left corner from the window's, and its size.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the platform knows of where the frame goes, beside the demo state.
struct FrameSurface {
    // The renderer's API (Renderer::api), which leads the status line; none in
    // a test's plan that names no renderer.
    const char *api = nullptr;
    // The drawing buffer behind the window, `density` of its pixels a window
    // pixel; 0 x 0 for the window's own size at density 1.
    int buffer_wide = 0, buffer_high = 0;
    float density = 1.0f;
    // The renderer's words for the data path's stages (Renderer::data_path_words)
    // and the times of the last frames, for the overlays of D and G; none draws neither.
    const DataPathWords *words = nullptr;
    const TimesGraph *graph = nullptr;
};

struct FramePlan {
    FieldPlan field;
    int winwide = kWindowWidth, winhigh = kWindowHeight;
    // The drawing buffer behind the window, `density` of its pixels a window
    // pixel: winwide x winhigh at 1, unless the platform draws finer.
    int buffer_wide = kWindowWidth, buffer_high = kWindowHeight;
    float density = 1.0f;
    ScreenLayout layout = ScreenLayout::window;
    // The background the preview pass clears to; the mesh's linear fog over the
    // eye distance, into its colour; the key list's and the status line's colour.
    std::array<float, 4> clear_color = kClearColor;
    float fog_start = kFogStart, fog_end = kFogEnd;
    std::array<float, 4> fog_color = kClearColor;
    std::array<float, 4> text_color = {kHelpColor[0], kHelpColor[1], kHelpColor[2], 1.0f};
    // One unit a pixel over the window (the identity for an empty one): the
    // preview's and the text's projection.
    Mat4 window_projection{};
    std::array<PreviewCorner, 4> preview{};
    bool mesh = true;
    bool wireframe = false;
    Mat4 mesh_modelview{}, mesh_projection{};
    // The key list, empty while the help is off, and the box a renderer that
    // rasters it as one picture puts it in (empty while off); the status line
    // as shown, led by the renderer's API, empty while it is off.
    std::vector<TextLine> help;
    PixelBox help_box;
    TextLine status;
    bool show_status = false;
    // The field the last frame made stands, and no field pass runs: the
    // bench's floor. Never set by the program itself.
    bool keep_field = false;
    // The status line as drawn, from its top row down, the last on its
    // baseline: the one line, or on a page too narrow for it the rows of
    // break_status_line, which end kLayoutGap before the Controls button's column.
    // On the page the rows lie on status_box, status_box_color blended over
    // what is drawn there; the window's box is empty. None while it is off.
    std::vector<TextLine> status_rows;
    PixelBox status_box;
    std::array<float, 4> status_box_color = kStatusBoxColor;
    // The data path's diagram (key D) and the times' graph (key G), drawn over
    // the rest in the text pass; empty while off.
    OverlayPlan datapath, graph;
};

// The plan of the frame the state shows on `surface`; `times` are the
// renderer's medians for the status line.
FramePlan plan_frame(const DemoState &state, const PassTimes &times, const FrameSurface &surface = {});
// The same into `plan`, reusing its storage: a frame loop that keeps one plan
// allocates nothing for it while the key list and the status line's length stay as they are.
void plan_frame(FramePlan &plan, const DemoState &state, const PassTimes &times, const FrameSurface &surface = {});
// The field pass's part of it alone.
FieldPlan plan_field(const DemoState &state);
// `line` in rows of at most `cells` characters: broken after its way's name
// and at the double spaces between its figures where a row can end there, else
// at a space, else anywhere; the spaces at a break start no row.
std::vector<std::string> break_status_line(std::string_view line, size_t cells);
