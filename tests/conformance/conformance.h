// The renderer contract's conformance suite: cases written once against the
// promises of core/renderer.h and run on every renderer through a small
// adapter. A renderer added later passes these before anything else is asked
// of it.
//
// To run them on a new renderer, write its ConformanceAdapter:
//
//   renderer        its Renderer, the only way the cases draw.
//   width, height   the drawing buffer the window passes draw into, in pixels
//                   (its density is 1); layout, the screen's rules for it.
//   logo            the decoded picture the renderer's objects were made with,
//                   alive as long as they are: the cases make objects with it
//                   again, and sample it in their own model of the field
//                   (tests/model/field.h).
//   read_window     asks for the drawing buffer's pixels as the calls so far
//                   left them: RGB, 3 bytes a pixel, bottom row first. It may
//                   land later (pending); the case's next step sees it.
//   read_field      asks for the field the mesh reads for `path` (vbo, or the
//                   field texture for vertex-fetch): n x n x 4 floats, row by
//                   row, k / 255 on an 8-bit target; `float_target` says which.
//   pending         how many reads have not landed yet; 0 for an API that reads
//                   at the call.
//   bound_state     what is bound or enabled beyond the API's defaults, in
//                   words ("" for nothing): what a pass could leave for a later
//                   one to rely on. Null for an API without such state, which
//                   names StateOnReturn among its not_applicable.
//   clear_bindings  puts every binding and switch back to the API's defaults,
//                   as a caller outside the renderer may leave them (null with
//                   bound_state).
//   disturb_bindings  binds objects of the adapter's own wherever a pass could
//                   find them (a texture on every unit, another active unit,
//                   buffers, a vertex array), as a caller's drawing may leave
//                   them; null for an API without such state.
//   lose_objects    takes the API's objects away as the API may (a lost context
//                   or device); objects_back, true once the platform, told of
//                   the loss by objects_lost, has had them made again by
//                   remake_objects (false while it was not told). Null for an
//                   API that never loses them, which names RemakeKeepsTheFrame
//                   not applicable.
//   read_presented  reads what the surface shows after Renderer::present, as
//                   read_window reads the drawing buffer; null where the API
//                   keeps nothing of a presented frame to read
//                   (PresentShowsTheFrame not applicable).
//   resize          makes the drawing buffer wide x high pixels, as a window or a
//                   canvas changes size (the platform's own resize, events and
//                   all); true once the buffer has that size. The case puts the
//                   size back the same way.
//   glyph_rows      the font the window's text is drawn in, 8 by 13 cells:
//                   a character's rows, top row first, bit 7 the leftmost
//                   pixel (core/font8x13.h); glyph_descent, its rows below the
//                   baseline. Null for an API whose text is another font.
//   not_applicable  cases that cannot apply to this API, each with why: the
//                   runner shows them apart (gtest's skip, the page's list),
//                   and a case needing a hook the adapter leaves null fails.
//
// Each case is a script of steps. A runner starts a case (conformance_start)
// and calls conformance_step until it says the case is over: once per frame on
// the page, where reads land between tasks, in a loop on the desktop. Every
// step that draws and reads does both in the same call, since a page's drawing
// buffer lasts until its task ends. The cases' failures are lines of words.
//
// The runners: desktop_runner.cpp, the core of a desktop renderer's test
// binary (one gtest per case, conformance.<API>.<Case>, and all of them in one
// process), with opengl_test.cpp and vulkan_test.cpp its adapters on the
// private Xvfb; page_runner.cpp, in the tests' page, driven by
// tests/web/conformance_test.py for each page renderer (web.conformance.WebGL2,
// web.conformance.WebGPU). A fifth renderer writes its adapter alone: on the
// desktop a file like vulkan_test.cpp (its window, its objects made through
// its Renderer, the adapter's hooks, a DesktopRunner) and its binary beside the
// others in tests/desktop/CMakeLists.txt; on the page a branch of
// ondalix_conformance_start. An API whose reads complete later keeps a count
// for `pending` and fills the image or field when they land. A case is a
// script and a line in cases.cpp's table.
#pragma once

#include "core/renderer.h"
#include "core/state.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ConformanceImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // bottom row first, 3 bytes a pixel
    const unsigned char *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct ConformanceField {
    int n = 0;
    bool float_target = true;
    std::vector<float> xyzw; // n x n x 4, row r = 0 first
};

struct ConformanceAdapter {
    const Renderer *renderer = nullptr;
    int width = 0, height = 0;
    ScreenLayout layout = ScreenLayout::window;
    const DecodedImage *logo = nullptr;
    void (*read_window)(ConformanceImage &out) = nullptr;
    void (*read_field)(VertexPath path, int n, ConformanceField &out) = nullptr;
    int (*pending)() = nullptr;
    std::string (*bound_state)() = nullptr;
    void (*clear_bindings)() = nullptr;
    void (*disturb_bindings)() = nullptr;
    void (*lose_objects)() = nullptr;
    bool (*objects_back)() = nullptr;
    void (*read_presented)(ConformanceImage &out) = nullptr;
    bool (*resize)(int wide, int high) = nullptr;
    const unsigned char *(*glyph_rows)(unsigned char c) = nullptr;
    int glyph_descent = 0;
    std::vector<std::pair<std::string, std::string>> not_applicable;
};

// The cases by name, in the order a whole run takes them.
std::vector<std::string> conformance_cases();

// Starts case `name` on `adapter`'s renderer, whose objects are made for the
// default field size with the adapter's logo.
void conformance_start(const ConformanceAdapter &adapter, const std::string &name);
// One step of the started case; true once it is over.
bool conformance_step();
// The started case's failures so far, one line each.
const std::vector<std::string> &conformance_failures();
// Why the started case does not apply to the adapter's API; empty when it does.
const std::string &conformance_not_applicable();
