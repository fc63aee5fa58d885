// The frame plan from the demo state.
#include "core/frame.h"

#include "core/help_text.h"
#include "core/preview.h"
#include "core/tunables.h"

#include <algorithm>
#include <cmath>

// A running product: the offset and scale go in first, so they apply to all three rings, and each
// ring's two turns are then multiplied onto the matrix the ring before it ended with. The order of
// kRingTurns therefore matters: changing one entry moves that ring and the ones after it.
std::array<Mat4, 3> ring_modelviews(float rot1, float rot2)
{
    std::array<Mat4, 3> out{};
    Mat4 m = multiply(translate(kRingsOffset[0], kRingsOffset[1], kRingsOffset[2]),
                      scale(kRingsScale, kRingsScale, kRingsScale));
    for (size_t i = 0; i < kRingTurns.size(); ++i) {
        const RingTurn &t = kRingTurns[i];
        m = multiply(m, rotate(t.rot1_times * rot1, t.axis1[0], t.axis1[1], t.axis1[2]));
        m = multiply(m, rotate(t.rot2_times * rot2, t.axis2[0], t.axis2[1], t.axis2[2]));
        out[i] = m;
    }
    return out;
}

// The ring matrices are filled even while `rings` is false, so a renderer must test the flag
// rather than look for empty matrices.
FieldPlan plan_field(const DemoState &state)
{
    FieldPlan f;
    f.n = state.fieldsize;
    f.path = state.vertices;
    f.ripple = ripple_params(state);
    f.rings = state.rings != 0;
    f.field_projection = reshape_projection(state.fieldsize, state.fieldsize, true);
    f.rings_projection = reshape_projection(state.fieldsize, state.fieldsize, false);
    f.ring_modelview = ring_modelviews(state.rot1, state.rot2);
    for (size_t i = 0; i < f.ring_modelview.size(); ++i)
        f.ring_mvp[i] = to_float(multiply(f.rings_projection, f.ring_modelview[i]));
    return f;
}

// Greedy: each pass cuts one row off the front, until the rest fits. With 8 cells, "ab: cd  ef"
// can end after "ab:" or "ab: cd"; the later one wins, giving "ab: cd" and "ef". An empty line
// gives no rows.
std::vector<std::string> break_status_line(std::string_view line, size_t cells)
{
    // A width of 0 would cut rows of no characters and never finish.
    cells = std::max<size_t>(cells, 1);
    std::vector<std::string> rows;
    while (line.size() > cells) {
        // A row ends before a space at `end`, never after one.
        size_t strong = 0, weak = 0;
        // Reading line[end] stays in bounds even at end == cells, because the loop runs only while
        // the line is longer than that.
        for (size_t end = 1; end <= cells; ++end) {
            if (line[end] != ' ' || line[end - 1] == ' ')
                continue;
            weak = end;
            if (line[end - 1] == ':' || (end + 1 < line.size() && line[end + 1] == ' '))
                strong = end;
        }
        // A strong break beats a weak one that would fit more: "a: b c d" in 6 cells gives "a:"
        // first, not "a: b c". Starting `end` at 1 lets 0 mean that none was found.
        const size_t end = strong ? strong : weak ? weak : cells;
        rows.emplace_back(line.substr(0, end));
        line.remove_prefix(end);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
    }
    if (!line.empty())
        rows.emplace_back(line);
    return rows;
}

namespace
{

// The text's depth below its baseline, as the key list's box reaches past its last line.
constexpr int kTextDescent = kHelpBottom - kHelpLineHeight * static_cast<int>(kHelpLines.size());

// The status line's rows and, on the page, their box.
void plan_status_rows(FramePlan &p)
{
    // Reads show_status, status.text, layout and winwide, so plan_frame must set these first.
    if (!p.show_status) {
        p.status_rows.clear();
        p.status_box = {};
        return;
    }
    const std::string &line = p.status.text;
    size_t cells = line.size();
    if (p.layout == ScreenLayout::page) {
        const double room = p.winwide - kPageButtonColumn - kLayoutGap - kHelpLeft;
        // The floor of one cell also keeps a negative room, on a very narrow page, from being
        // converted to an unsigned size.
        cells = std::min(cells, static_cast<size_t>(std::max(1.0, std::floor(room / kHelpCellWidth))));
    }
    // Outside the page layout `cells` is still the line's length, so the line stays whole whatever
    // the window's width.
    if (cells == line.size()) {
        p.status_rows.resize(1);
        p.status_rows[0].text.assign(line);
    } else {
        const std::vector<std::string> rows = break_status_line(line, cells);
        p.status_rows.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            p.status_rows[i].text.assign(rows[i]);
    }
    const int n = static_cast<int>(p.status_rows.size());
    size_t widest = 0;
    for (int i = 0; i < n; ++i) {
        TextLine &row = p.status_rows[static_cast<size_t>(i)];
        row.x = kHelpLeft;
        // Rows stack upwards: of three, the first sits two line heights above kStatusBaseline and
        // the last right on it.
        row.y = kStatusBaseline + kHelpLineHeight * (n - 1 - i);
        widest = std::max(widest, row.text.size());
    }
    if (p.layout == ScreenLayout::page)
        p.status_box = {kHelpLeft - kStatusBoxMargin, kStatusBaseline - kTextDescent - kStatusBoxMargin,
                        kHelpCellWidth * static_cast<int>(widest) + 2 * kStatusBoxMargin,
                        kHelpLineHeight * n + 2 * kStatusBoxMargin};
    else
        p.status_box = {};
}

} // namespace

FramePlan plan_frame(const DemoState &state, const PassTimes &times, const FrameSurface &surface)
{
    FramePlan p;
    plan_frame(p, state, times, surface);
    return p;
}

// `p` may still hold the last frame, so whatever is switched off has to be emptied here, not just
// skipped. keep_field is not assigned here, so a caller's setting outlasts the call.
void plan_frame(FramePlan &p, const DemoState &state, const PassTimes &times, const FrameSurface &surface)
{
    p.field = plan_field(state);
    p.winwide = state.winwide;
    p.winhigh = state.winhigh;
    // Both sizes must be positive; if either is not, the window's size replaces both.
    const bool own_buffer = surface.buffer_wide > 0 && surface.buffer_high > 0;
    p.buffer_wide = own_buffer ? surface.buffer_wide : state.winwide;
    p.buffer_high = own_buffer ? surface.buffer_high : state.winhigh;
    p.density = surface.density;
    p.layout = state.layout;
    p.clear_color = kClearColor;
    p.fog_start = kFogStart;
    p.fog_end = kFogEnd;
    p.fog_color = kClearColor;
    p.text_color = {kHelpColor[0], kHelpColor[1], kHelpColor[2], 1.0f};
    p.window_projection = reshape_projection(state.winwide, state.winhigh, true);
    p.preview = preview_corners(state.winwide, state.winhigh, state.layout);
    p.mesh = state.showmesh != 0;
    p.wireframe = state.wireframe != 0;
    p.mesh_modelview = mesh_modelview(state.tilt);
    p.mesh_projection = mesh_projection(state.winwide, state.winhigh, state.layout);
    // The lines' texts are assigned in place, into the strings of the last frame.
    p.help.resize(state.help ? kHelpLines.size() : 0);
    for (size_t i = 0; i < p.help.size(); ++i) {
        TextLine &line = p.help[i];
        line.x = kHelpLeft;
        line.y = help_line_y(state.winhigh, static_cast<int>(i) + 1);
        line.text.assign(kHelpLines[i]);
    }
    if (state.help)
        p.help_box = {kHelpLeft, state.winhigh - kHelpBottom, kHelpCellWidth * kHelpBoxCells, kHelpBottom};
    else
        p.help_box = {};
    p.show_status = state.status != 0;
    p.status.x = kHelpLeft;
    p.status.y = kStatusBaseline;
    if (p.show_status)
        p.status.text = status_line(surface.api, state.vertices, times);
    else
        p.status.text.clear();
    p.status_box_color = kStatusBoxColor;
    plan_status_rows(p);
    plan_overlays(p, state.datapath != 0, state.graph != 0, surface.words, surface.graph, times, surface.api);
}
