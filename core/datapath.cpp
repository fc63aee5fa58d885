// The data path's diagram and the times' graph: their texts from the tables,
// and where each box, arrow, text and line of them goes in the window.
#include "core/datapath.h"

#include "core/frame.h"
#include "core/grid.h"
#include "core/help_text.h"
#include "core/scene.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Turns the data path's tables, the pass times and the window size into flat lists of boxes and
// texts; nothing is drawn here. plan_overlays empties both overlays, then fills those switched on.
// For the diagram, data_path_texts writes the stages and arrows, and lay_diagram runs first to
// measure and then again to emit. The graph reads a TimesGraph, to which add_frame gives one point
// a frame. Coordinates are window pixels with y rising from the bottom, and a text's y is its
// baseline.
constexpr int kCell = kHelpCellWidth;
constexpr int kLine = kHelpLineHeight;
// The glyphs' reach below their baseline and above it.
constexpr int kDescent = 3;
// Ascent and descent add up to one line, so baselines kLine apart give rows that touch without
// overlapping.
constexpr int kAscent = kLine - kDescent;
constexpr int kMargin = 8;
constexpr int kPad = 4;
constexpr int kMostCells = 24;
constexpr int kShaft = 2;
// The graph's plot at most, and its scale's labels' width.
constexpr int kPlotHigh = 80;
constexpr int kLabelCells = 8;

// Size of the whole field as a stage holds it, whatever part of it the window shows.
std::uint64_t field_bytes(StageHolds holds, int n, const DataPathWords &words)
{
    // Widened before multiplying: the product of two ints would overflow from n = 46341 on.
    const std::uint64_t points = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n);
    switch (holds) {
    case StageHolds::nothing: break;
    case StageHolds::target: return points * static_cast<std::uint64_t>(words.target_texel_bytes);
    // A buffer's rows may be longer than the field's; row_points is then the points from one row
    // to the next. With n = 100, row_points = 128 and 16 bytes a point: 100 * 128 * 16 = 204800
    // bytes. Zero means rows of exactly n.
    case StageHolds::points:
        return static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(words.row_points > 0 ? words.row_points : n) *
               static_cast<std::uint64_t>(words.point_bytes);
    }
    return 0;
}

const char *site_text(StageSite site) { return site == StageSite::processor ? "on the processor" : "on the GPU"; }

// `text` in rows of at most `cells` characters, broken at spaces where it can be.
std::vector<std::string> wrap(const std::string &text, std::size_t cells)
{
    std::vector<std::string> rows;
    for (const std::string &row : break_status_line(text, cells))
        rows.push_back(row);
    return rows;
}

// One cell for each byte, so it holds for text of single-byte characters, as the labels here are.
int text_width(const std::string &s) { return kCell * static_cast<int>(s.size()); }

void add_text(OverlayPlan &out, int x, int y, std::string text, const std::array<float, 4> &color)
{
    out.texts.push_back({x, y, std::move(text), color});
}

// An outline one pixel wide just inside `box`.
void add_outline(OverlayPlan &out, const OverlayBox &box, const std::array<float, 4> &color)
{
    out.boxes.push_back({box.x, box.y, box.w, 1, color});
    // The far edges sit one pixel in: a box at y = 10 with h = 20 has its lines on rows 10 and 29.
    out.boxes.push_back({box.x, box.y + box.h - 1, box.w, 1, color});
    out.boxes.push_back({box.x, box.y, 1, box.h, color});
    out.boxes.push_back({box.x + box.w - 1, box.y, 1, box.h, color});
}

// A shaft from x0 to x1 at row y, its head a narrowing stack at x1.
void add_arrow(OverlayPlan &out, int x0, int x1, int y, const std::array<float, 4> &color)
{
    out.boxes.push_back({x0, y, x1 - x0 - 6, kShaft, color});
    // Columns 8, 6 and 4 pixels high, each starting one row higher than the last, so they stay
    // centred on the two-pixel shaft, which ends where they begin.
    for (int k = 0; k < 3; ++k)
        out.boxes.push_back({x1 - 6 + 2 * k, y - 3 + k, 2, kShaft + 6 - 2 * k, color});
}

struct Laid {
    int wide = 0, high = 0;
};

// The diagram laid out in `room_wide` from `left`, every line of its stages
// or, not `full`, their names and costs alone; its size, and with `emit` its
// boxes and texts from row `top` down.
Laid lay_diagram(OverlayPlan &out, const std::vector<std::vector<std::string>> &lines,
                 const std::vector<std::string> &heading, const FramePlan &plan, int left, int room_wide, bool full,
                 int top, bool emit)
{
    // At least one character a row even when the room is narrower than the padding.
    const std::size_t cells = static_cast<std::size_t>(std::clamp((room_wide - 2 * kPad) / kCell, 1, kMostCells));
    const std::array<float, 4> ink = plan.text_color;
    // From here y is the top edge of what is still free and moves down as rows are placed; a
    // text's baseline is kAscent below it.
    int y = top - kPad;
    Laid size;
    for (const std::string &row : heading) {
        if (emit)
            add_text(out, left + kPad, y - kAscent, row, ink);
        y -= kLine;
        size.wide = std::max(size.wide, text_width(row) + 2 * kPad);
    }
    y -= kPad;
    int x = left, row_high = 0;
    const int right = left + room_wide;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each row, and whether it is of the stage's cost.
        std::vector<std::pair<std::string, bool>> rows;
        // `lines` and out.stages run in parallel: data_path_texts must have filled the stages
        // already.
        const StagePlan &stage = out.stages[i];
        const bool costed = stage.pass != StagePass::none;
        for (std::size_t k = 0; k < lines[i].size(); ++k) {
            // data_path_texts puts the name first and, for a stage with a pass, the cost last; the
            // compact form and the cost's colour both rely on that order.
            const bool last = k + 1 == lines[i].size();
            // Compact: the name and the cost, the lines a box cannot do without.
            if (!full && k != 0 && !(last && costed))
                continue;
            // A cost line broken into several rows keeps its mark on each of them.
            for (std::string &r : wrap(lines[i][k], cells))
                rows.emplace_back(std::move(r), last && costed);
        }
        int widest = 0;
        for (const auto &r : rows)
            widest = std::max(widest, text_width(r.first));
        const int box_wide = widest + 2 * kPad, box_high = kLine * static_cast<int>(rows.size()) + 2 * kPad;
        int arrow = 0;
        if (i > 0) {
            const std::string &label = out.arrows[i - 1].label;
            // The label and a spare cell, but at least three cells so that the head has a shaft;
            // the 2 is one free pixel at each end.
            arrow = std::max(text_width(label) + kCell, 3 * kCell) + 2;
        }
        // The arrow moves to the new row together with its box. A box wider than the whole room is
        // still placed, at the left.
        if (i > 0 && x + arrow + box_wide > right) {
            y -= row_high + kLine;
            x = left;
            row_high = 0;
        }
        if (i > 0) {
            // Level with the middle of the box's first text row, so boxes of different heights in
            // a row are joined at one level.
            const int shaft_y = y - kPad - kLine / 2;
            if (emit) {
                add_arrow(out, x + 1, x + arrow - 1, shaft_y, ink);
                add_text(out, x + 2, shaft_y + kShaft + kDescent + 1, out.arrows[i - 1].label, ink);
            }
            // Advanced without `emit` too: the measuring run must break rows exactly where the
            // emitting run does.
            x += arrow;
        }
        if (emit) {
            StagePlan &placed = out.stages[i];
            placed.box = {x, y - box_high, box_wide, box_high,
                          placed.site == StageSite::processor ? kProcessorBoxColor : kGpuBoxColor};
            // Box, outline, then texts: in list order each one lies over the one before.
            out.boxes.push_back(placed.box);
            add_outline(out, placed.box, ink);
            // Colour 0 is the field's and 1 the mesh's, the same as the graph's lines.
            const std::array<float, 4> cost_color = kTimeColors[placed.pass == StagePass::mesh ? 1 : 0];
            for (std::size_t r = 0; r < rows.size(); ++r)
                add_text(out, x + kPad, y - kPad - kLine * static_cast<int>(r + 1) + kDescent, rows[r].first,
                         rows[r].second ? cost_color : ink);
        }
        x += box_wide;
        row_high = std::max(row_high, box_high);
        size.wide = std::max(size.wide, x - left);
    }
    // y still stands at the top of the last row of boxes, so that row's height has to come off
    // before the size is taken.
    y -= row_high + kPad;
    size.high = top - y;
    return size;
}

void plan_diagram(OverlayPlan &out, const FramePlan &plan, const DataPathWords &words, const PassTimes &times,
                  const char *api)
{
    // First, because the layout reads the stages and arrow labels this writes.
    data_path_texts(out, plan.field.path, plan.field.n, words, times);
    std::vector<std::vector<std::string>> lines;
    for (const StagePlan &s : out.stages)
        lines.push_back(s.lines);
    // Room for one character at least, so a tiny window still gives a usable width.
    const int room_wide = std::max(plan.winwide - 2 * kMargin, kCell + 2 * kPad);
    const std::size_t cells = static_cast<std::size_t>(std::max((room_wide - 2 * kPad) / kCell, 1));
    const std::string title = (api ? std::string(api) + " " : std::string()) + vertex_path_name(plan.field.path) +
                              ": where the vertices come from, frame " +
                              line_figure(times, plan.field.path, LineFigure::frame) + "  (D hide)";
    const std::vector<std::string> heading = wrap(title, cells);
    // Below the key list where the diagram fits there, else from the top; in
    // its compact form where the full one does not fit at all.
    const int room_high = plan.winhigh - 2 * kMargin;
    bool full = true;
    // A dry run: the size does not depend on `top`, so any value serves for measuring.
    Laid size = lay_diagram(out, lines, heading, plan, kMargin, room_wide, true, plan.winhigh - kMargin, false);
    if (size.high > room_high) {
        full = false;
        size = lay_diagram(out, lines, heading, plan, kMargin, room_wide, false, plan.winhigh - kMargin, false);
    }
    int top = plan.winhigh - kMargin;
    // kHelpBottom counts down from the window's top. When the diagram does not fit in what is left
    // under the key list, it starts at the top margin instead.
    if (!plan.help.empty() && size.high <= plan.winhigh - kHelpBottom - 2 * kMargin)
        top = plan.winhigh - kHelpBottom - kMargin;
    // Kept as an index, since the boxes added below may move the vector's storage. The backdrop
    // goes in before the emitting run so that it comes ahead of everything lying on it.
    const std::size_t backdrop = out.boxes.size();
    out.boxes.push_back({kMargin, top - size.high, size.wide, size.high, plan.status_box_color});
    lay_diagram(out, lines, heading, plan, kMargin, room_wide, full, top, true);
    // What a window too small for even the compact form cannot hold is left out.
    const auto outside = [&](int x, int y, int w, int h) {
        return x < 0 || y < 0 || x + w > plan.winwide || y + h > plan.winhigh;
    };
    // The backdrop is cut to the window instead of being dropped like the others. This comes
    // before the erasing, which would remove it whole and shift the positions in the vector.
    OverlayBox &back = out.boxes[backdrop];
    back.y = std::max(back.y, 0);
    back.h = std::min(back.h, plan.winhigh - back.y);
    std::erase_if(out.boxes, [&](const OverlayBox &b) { return outside(b.x, b.y, b.w, b.h); });
    // A text is tested by its full line, from the descent below its baseline up; one that sticks
    // out in part goes altogether.
    std::erase_if(out.texts,
                  [&](const OverlayText &t) { return outside(t.x, t.y - kDescent, text_width(t.text), kLine); });
}

// The smallest listed scale that holds every time in the history, also those too old for a narrow
// plot to show. A slowest frame of 33.3 ms gives 40; an empty history gives 20.
double graph_scale(const TimesGraph &history)
{
    double most = 0.0;
    for (std::size_t i = 0; i < history.size(); ++i)
        for (const float v : {history.at(i).field, history.at(i).mesh, history.at(i).frame})
            if (!std::isnan(v))
                most = std::max(most, static_cast<double>(v));
    for (const double top : {20.0, 40.0, 50.0, 100.0, 200.0, 500.0})
        if (most <= top)
            return top;
    // Times longer than this are drawn at the plot's top by row_of.
    return 1000.0;
}

std::string scale_text(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

void plan_graph(OverlayPlan &out, const FramePlan &plan, const TimesGraph &history)
{
    const std::array<float, 4> ink = plan.text_color;
    const int label = kLabelCells * kCell;
    // A pixel column for each frame, so more than kGraphFrames columns would stay empty; at least
    // one is kept in a very narrow window.
    const int plot_wide = std::clamp(plan.winwide - 2 * kMargin - 2 * kPad - label, 1, static_cast<int>(kGraphFrames));
    // A third of the usable height within limits: a window 600 high gives (600 - 16) / 3 = 194,
    // cut to 80.
    const int plot_high = std::clamp((plan.winhigh - 2 * kMargin) / 3, 2 * kLine, kPlotHigh);
    const int wide = label + plot_wide + 2 * kPad, high = plot_high + kLine + 2 * kPad + kDescent;
    // One status row is reserved even when there is none, so the graph does not jump when a single
    // line comes or goes.
    const int status_rows = std::max<int>(1, static_cast<int>(plan.status_rows.size()));
    // Above the topmost status row, but pushed down over the status rows when the window is too
    // low for both.
    const int bottom =
        std::min(kStatusBaseline + kAscent + kLine * (status_rows - 1) + kMargin, std::max(0, plan.winhigh - high));
    const int left = std::max(0, plan.winwide - kMargin - wide);
    out.boxes.push_back({left, bottom, wide, high, plan.status_box_color});
    out.plot = {left + kPad + label, bottom + kPad, plot_wide, plot_high, ink};
    const OverlayBox &plot = out.plot;
    // Set before row_of is first called, which divides by it.
    out.scale_ms = graph_scale(history);
    // The axes, the 16.7 ms mark in dashes, the scale's and the lines' names.
    const std::array<float, 4> faint = {ink[0], ink[1], ink[2], 0.5f};
    out.boxes.push_back({plot.x - 1, plot.y, 1, plot.h, ink});
    out.boxes.push_back({plot.x - 1, plot.y - 1, plot.w + 1, 1, ink});
    // Spreads 0 .. scale over h - 2 rows, because the lines are at least two pixels high and must
    // end inside the plot. With h = 80 and a scale of 20, 10 ms lies at 10 / 20 * 78 = 39 rows up.
    const auto row_of = [&](double ms) {
        return plot.y + static_cast<int>(std::lround(std::min(ms, out.scale_ms) / out.scale_ms * (plot.h - 2)));
    };
    out.marked_y = row_of(kMarkedFrameMs);
    // Four pixels drawn and four left free; a dash that would cross the right edge is not begun.
    for (int x = plot.x; x + 4 <= plot.x + plot.w; x += 8)
        out.boxes.push_back({x, out.marked_y, 4, 1, faint});
    add_text(out, left + kPad, plot.y + plot.h - kAscent, scale_text(out.scale_ms), ink);
    // Centred on the mark, but kept from sinking below the plot when a large scale puts the mark
    // near the axis.
    add_text(out, left + kPad, std::max(out.marked_y - kAscent / 2, plot.y + kDescent), "16.7 ms", ink);
    const std::array<const char *, 3> names = {"field", "mesh", "frame"};
    // Six cells apart: the longest names have five letters, which leaves one free cell.
    for (std::size_t s = 0; s < names.size(); ++s)
        add_text(out, left + kPad + kCell * 6 * static_cast<int>(s), plot.y + plot.h + kDescent + 1, names[s],
                 kTimeColors[s]);
    // One column a frame, the newest at the right; a line joins two frames in
    // a row that both have a time, and a frame without one leaves a gap.
    const std::size_t shown = std::min(history.size(), static_cast<std::size_t>(plot.w));
    const std::size_t first = history.size() - shown;
    for (std::size_t s = 0; s < 3; ++s) {
        const auto value = [&](std::size_t i) {
            const GraphPoint &g = history.at(i);
            return s == 0 ? g.field : s == 1 ? g.mesh : g.frame;
        };
        for (std::size_t i = first; i < history.size(); ++i) {
            const float v = value(i);
            if (std::isnan(v))
                continue;
            const int y = row_of(v);
            int lo = y, hi = y;
            // The column reaches from the previous frame's row to this one's, so steep changes
            // stay joined. The first frame shown has no neighbour in the plot and is not joined to
            // the one before it.
            if (i > first && !std::isnan(value(i - 1))) {
                lo = std::min(y, row_of(value(i - 1)));
                hi = std::max(y, row_of(value(i - 1)));
            }
            // With 50 frames in a plot 200 wide, they take columns 150 to 199; the unused part
            // stays at the left.
            const int x = plot.x + plot.w - static_cast<int>(shown) + static_cast<int>(i - first);
            out.boxes.push_back({x, lo, 1, hi - lo + 2, kTimeColors[s]});
        }
    }
}

} // namespace

std::uint64_t arrow_bytes(VertexPath p, std::size_t i, int n, const DataPathWords &words)
{
    const WayStages &w = way_stages(p);
    // Stages number one more than arrows, so the last stage has none after it and gives 0.
    if (i + 1 >= w.count)
        return 0;
    // Of the two stages an arrow joins, one holds the field: the arrow moves that.
    const StageHolds holds = w.stage[i].holds != StageHolds::nothing ? w.stage[i].holds : w.stage[i + 1].holds;
    return field_bytes(holds, n, words);
}

// Steps of 1024, stopping at GB however large the number: 524288 gives "512 KB" and 1536 gives
// "1.5 KB".
std::string bytes_text(std::uint64_t bytes)
{
    const char *unit = "B";
    double v = static_cast<double>(bytes);
    for (const char *next : {"KB", "MB", "GB"}) {
        if (v < 1024.0)
            break;
        v /= 1024.0;
        unit = next;
    }
    char text[32];
    // A whole number shows no decimal.
    if (v == std::floor(v))
        std::snprintf(text, sizeof text, "%.0f %s", v, unit);
    else
        std::snprintf(text, sizeof text, "%.1f %s", v, unit);
    return text;
}

std::string count_text(std::uint64_t count)
{
    const std::string digits = std::to_string(count);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space wherever the digits left are a multiple of three, except in front: 16384 gives
        // "16 384", and 384 stays as it is.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

void TimesGraph::add_frame(VertexPath path, const PassTimes &times)
{
    // On a change of way the times still hold the last way's until the
    // renderer starts them again.
    if (have_path_ && path != path_) {
        // The history starts empty for the new way, and the samples already counted are marked as
        // seen, so the last way's latest time is not plotted as the new way's first.
        count_ = next_ = 0;
        seen_ = {times.field.added(), times.mesh.added(), times.frame.added()};
    }
    have_path_ = true;
    path_ = path;
    GraphPoint g;
    const std::array<const FrameTimes *, 3> series = {&times.field, &times.mesh, &times.frame};
    // The frame time always counts; the passes' only when they are timed apart and measured.
    const std::array<bool, 3> shown = {times.per_pass && times.field_measured, times.per_pass && times.mesh_measured,
                                       true};
    std::array<float *, 3> into = {&g.field, &g.mesh, &g.frame};
    for (std::size_t s = 0; s < series.size(); ++s) {
        // A new sample shows as a changed count. From 7 to 8 is new, 8 to 8 is not, and 8 to 1 is
        // new after a restart, while 8 to 0 is a restart without a sample yet.
        const std::size_t added = series[s]->added();
        // A restart of the medians begins the count again from none: any
        // sample since is new.
        if ((added > seen_[s] || (added < seen_[s] && added > 0)) && shown[s])
            *into[s] = static_cast<float>(series[s]->latest());
        // Updated for a series that is not shown as well, so an old sample does not pass for new
        // once the series is shown again.
        seen_[s] = added;
    }
    points_[next_] = g;
    // Wraps round, so that once the graph is full each new frame replaces the oldest; the count
    // then stays at kGraphFrames.
    next_ = (next_ + 1) % kGraphFrames;
    count_ = std::min(count_ + 1, kGraphFrames);
}

void data_path_texts(OverlayPlan &out, VertexPath p, int n, const DataPathWords &words, const PassTimes &times)
{
    const WayStages &w = way_stages(p);
    const std::size_t way = static_cast<std::size_t>(p);
    // Counts the stages that share a pass: a pass timed as a whole says nothing of one stage among
    // several.
    std::array<int, 3> runs{};
    for (std::size_t i = 0; i < w.count; ++i)
        ++runs[static_cast<std::size_t>(w.stage[i].pass)];
    out.stages.resize(w.count);
    // One arrow between each two neighbours, so a way must have at least one stage.
    out.arrows.resize(w.count - 1);
    for (std::size_t i = 0; i < w.count; ++i) {
        const WayStage &s = w.stage[i];
        StagePlan &plan = out.stages[i];
        plan.site = s.site;
        plan.pass = s.pass;
        // resize keeps the lines of stages that were there before, so they are emptied here.
        plan.lines.clear();
        plan.lines.emplace_back(words.stage[way][i] ? words.stage[way][i] : "?");
        switch (s.holds) {
        case StageHolds::nothing: break;
        case StageHolds::target:
            plan.lines.push_back(std::to_string(n) + " x " + std::to_string(n) + " " +
                                 (words.target_format ? words.target_format : ""));
            break;
        case StageHolds::points:
            plan.lines.push_back(count_text(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n)) +
                                 " points of " + std::to_string(words.point_bytes) + " B");
            break;
        }
        // Three indices make a triangle.
        if (s.pass == StagePass::mesh)
            plan.lines.push_back(count_text(grid_index_count(n) / 3) + " triangles");
        plan.lines.emplace_back(site_text(s.site));
        // The figures are the status line's: a stage's own where it is its
        // pass alone, else n/a beside the whole pass's.
        if (s.pass != StagePass::none) {
            const bool field = s.pass == StagePass::field;
            const std::string figure =
                times.per_pass ? line_figure(times, p, field ? LineFigure::field : LineFigure::mesh) : "n/a";
            const std::string whole = std::string(field ? "field " : "mesh ") + figure;
            // With the field pass in two stages, both read "n/a alone, field ..." with the same
            // figure. Nothing may be added after this line: lay_diagram takes the last one as the
            // cost.
            plan.lines.push_back(runs[static_cast<std::size_t>(s.pass)] == 1 ? whole : "n/a alone, " + whole);
        }
    }
    for (std::size_t i = 0; i + 1 < w.count; ++i) {
        out.arrows[i].bytes = arrow_bytes(p, i, n, words);
        out.arrows[i].label = bytes_text(out.arrows[i].bytes);
    }
}

// Reads the window size, colours, field, key list and status rows from `plan`, so those must be
// filled in first.
void plan_overlays(FramePlan &plan, bool datapath, bool graph, const DataPathWords *words, const TimesGraph *history,
                   const PassTimes &times, const char *api)
{
    // Both are emptied even when switched off, so a plan used again keeps nothing of the frame
    // before.
    for (OverlayPlan *o : {&plan.datapath, &plan.graph}) {
        o->boxes.clear();
        o->texts.clear();
        o->stages.clear();
        o->arrows.clear();
        o->plot = {};
        o->scale_ms = 0.0;
        o->marked_y = 0;
    }
    // A front end that gives no words gets no diagram, and one without a history no graph,
    // whatever the switches say.
    if (datapath && words)
        plan_diagram(plan.datapath, plan, *words, times, api);
    if (graph && history)
        plan_graph(plan.graph, plan, *history);
}
