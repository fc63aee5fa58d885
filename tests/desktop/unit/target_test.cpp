// The completeness loop of the height-field target, driven by a scripted
// framebuffer status in place of the GL.
#include "desktop/renderer/opengl/field.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Input and record of a single run: the status list is read by position, and the position is how
// many formats have been recorded so far. A Script that has already been run would therefore carry
// on at a later status instead of the first.
struct Script {
    std::vector<GLenum> statuses;    // returned pass by pass
    std::vector<GLint> formats = {}; // the format each query was asked for
};

TargetFormat run(GLint start_format, Script &script)
{
    // The lambda holds the script by reference, so the formats it records are there for the caller
    // to compare once the loop returns.
    return complete_target(start_format, [&](GLint format) {
        script.formats.push_back(format);
        // The push comes first, so the first query has size 1 and reads statuses[0]. A query
        // beyond the scripted ones makes at() throw, which fails the test instead of reading past
        // the end.
        return script.statuses.at(script.formats.size() - 1);
    });
}

constexpr GLenum kComplete = GL_FRAMEBUFFER_COMPLETE_EXT;
constexpr GLenum kUnsupported = GL_FRAMEBUFFER_UNSUPPORTED_EXT;                         // 8cdd
// A second failing code, distinct from kUnsupported, lets a case tell which pass the message
// quotes: with 8cdd in pass 0 and 8cd7 in pass 1, the text must end in 8cd7.
constexpr GLenum kMissingAttachment = GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT; // 8cd7

} // namespace

TEST(CompletenessLoop, Decisions)
{
    struct Case {
        const char *what;
        GLint start;
        std::vector<GLenum> statuses;
        std::vector<GLint> formats_tried;
        bool complete;
        // In each case this is the last format tried, on failure too: a float start that falls
        // back and fails again still ends at GL_RGBA8.
        GLint final_format;
        const char *message;
    } cases[] = {
        {"float complete at once: still two passes, silent",
         GL_RGBA32F_ARB,
         {kComplete, kComplete},
         {GL_RGBA32F_ARB, GL_RGBA32F_ARB},
         true,
         GL_RGBA32F_ARB,
         ""},
        {"float incomplete: silently RGBA8, which completes",
         GL_RGBA32F_ARB,
         {kUnsupported, kComplete},
         {GL_RGBA32F_ARB, GL_RGBA8},
         true,
         GL_RGBA8,
         ""},
        {"float incomplete twice: pass 1's status",
         GL_RGBA32F_ARB,
         {kUnsupported, kMissingAttachment},
         {GL_RGBA32F_ARB, GL_RGBA8},
         false,
         GL_RGBA8,
         "Error, FBO status 8cd7"},
        {"float complete, then incomplete in pass 1",
         GL_RGBA32F_ARB,
         {kComplete, kUnsupported},
         {GL_RGBA32F_ARB, GL_RGBA32F_ARB},
         false,
         GL_RGBA32F_ARB,
         "Error, FBO status 8cdd"},
        {"RGBA8 incomplete: fails at once, no second attempt",
         GL_RGBA8,
         {kUnsupported},
         {GL_RGBA8},
         false,
         GL_RGBA8,
         "Error, FBO status 8cdd"},
        {"RGBA8 complete: two passes", GL_RGBA8, {kComplete, kComplete}, {GL_RGBA8, GL_RGBA8}, true, GL_RGBA8, ""},
        {"RGBA8 complete, then incomplete",
         GL_RGBA8,
         {kComplete, kUnsupported},
         {GL_RGBA8, GL_RGBA8},
         false,
         GL_RGBA8,
         "Error, FBO status 8cdd"},
    };
    for (const Case &c : cases) {
        // A fresh script for each case, with its formats empty, keeps the positions starting at 0.
        Script script{c.statuses};
        const TargetFormat result = run(c.start, script);
        // Comparing the whole list checks order and count, so a loop that stops a pass early fails
        // here, which at() alone would not notice.
        EXPECT_EQ(script.formats, c.formats_tried) << c.what;
        EXPECT_EQ(result.complete, c.complete) << c.what;
        EXPECT_EQ(result.internal_format, c.final_format) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
    }
}

TEST(CompletenessLoop, StatusIsLowerCaseHexOfAtLeastFourDigits)
{
    EXPECT_EQ(fbo_status_message(0x8cdd), "Error, FBO status 8cdd");
    EXPECT_EQ(fbo_status_message(0), "Error, FBO status 0000");
    // Four digits is a minimum width, not a cut: the fifth digit stays.
    EXPECT_EQ(fbo_status_message(0x1abcd), "Error, FBO status 1abcd");
}

// The field's size against the renderer's limits: the first limit it passes names itself.
TEST(FieldLimits, SizeAgainstEachLimit)
{
    struct Case {
        int n;
        // In order: rectangle texture, renderbuffer, then the viewport's two sides, of which the
        // smaller counts (4096 and 256 give 256). A field equal to a limit fits.
        FieldLimits limits;
        const char *message;
    } cases[] = {
        {2048, {2048, 2048, {2048, 2048}}, ""},
        {128, {16384, 16384, {16384, 16384}}, ""},
        {2048,
         {1024, 16384, {16384, 16384}},
         "The field of 2048 by 2048 points does not fit this renderer: its largest rectangle texture is 1024 by 1024"},
        {200,
         {16384, 199, {16384, 16384}},
         "The field of 200 by 200 points does not fit this renderer: its largest renderbuffer is 199 by 199"},
        {512,
         {4096, 4096, {4096, 256}},
         "The field of 512 by 512 points does not fit this renderer: its largest viewport is 256 by 256"},
        {4096,
         {2048, 2048, {2048, 2048}},
         "The field of 4096 by 4096 points does not fit this renderer: its largest rectangle texture is 2048 by 2048"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(field_limit_message(c.n, c.limits), c.message) << c.n;
}

TEST(FieldLimits, OutOfMemory)
{
    EXPECT_EQ(out_of_memory_message(2048, true),
              "The renderer has not enough memory for the field of 2048 by 2048 points");
    // Without the failure flag the message is empty, whatever the size.
    EXPECT_EQ(out_of_memory_message(2048, false), "");
}
