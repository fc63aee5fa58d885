// The frame plan from the demo state.
#include "core/frame.h"

#include "core/help_text.h"
#include "core/tunables.h"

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
    return f;
}

FramePlan plan_frame(const DemoState &state, const PassTimes &times)
{
    FramePlan p;
    plan_frame(p, state, times);
    return p;
}

void plan_frame(FramePlan &p, const DemoState &state, const PassTimes &times)
{
    p.field = plan_field(state);
    p.winwide = state.winwide;
    p.winhigh = state.winhigh;
    p.buffer_wide = state.winwide;
    p.buffer_high = state.winhigh;
    p.density = 1.0f;
    p.layout = state.layout;
    p.clear_color = kClearColor;
    p.fog_start = kFogStart;
    p.fog_end = kFogEnd;
    p.window_projection = reshape_projection(state.winwide, state.winhigh, true);
    p.preview = preview_corners(state.winwide, state.winhigh, state.fieldsize, state.layout);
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
    p.show_status = state.status != 0;
    p.status.x = kHelpLeft;
    p.status.y = kStatusBaseline;
    if (p.show_status)
        p.status.text = status_line(state.vertices, times);
    else
        p.status.text.clear();
}
