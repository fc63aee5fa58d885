// The table of tunables and the ripple program's parameters made from it: the
// key list the rows write, their ranges, and the uniforms they reach.
#include "core/help_text.h"
#include "core/keys.h"
#include "core/ripple_glsl.h"
#include "core/ripple_params.h"
#include "core/ripple_wgsl.h"
#include "core/tunables.h"
#include "core/uniform_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

// The key list as a user reads it, its tunables' lines among the switches'.
TEST(Tunables, KeyListWordsInTheirOrder)
{
    const std::vector<std::string> want = {
        "Press the following keys:", " up and down arrow for tilt",
        " W toggles wireframe",      " M toggles mesh",
        " F toggles fullscreen",     " R toggles rings",
        " { or } adj ripple freq",   " [ or ] adj ripple scale",
        " ' or ; adj logo scale",    " , or . adj twirl angle",
        " H toggles help",           " V cycles vertex paths",
        " T toggles status line",    " D toggles data path",
        " G toggles times graph",
    };
    EXPECT_EQ(std::vector<std::string>(kHelpLines.begin(), kHelpLines.end()), want);
}

// Every row stands in the key table once, in the table's order, with its own
// keys and words: the one on the arrows first, the others together after R.
TEST(Tunables, EachRowIsOneRowOfTheKeyTable)
{
    std::vector<const TunableRow *> seen;
    std::vector<size_t> places;
    for (size_t i = 0; i < kKeyRows.size(); ++i) {
        const KeyRow &row = kKeyRows[i];
        EXPECT_EQ(row.tunable != nullptr, row.action == KeyAction::step || row.action == KeyAction::arrows) << i;
        if (row.tunable == nullptr)
            continue;
        seen.push_back(row.tunable);
        places.push_back(i);
        EXPECT_EQ(row.chars, row.tunable->keys) << row.tunable->name;
        EXPECT_STREQ(row.help, row.tunable->help);
        EXPECT_STREQ(row.does, row.tunable->does);
        EXPECT_EQ(row.action == KeyAction::arrows, row.tunable->keys[0] == 0) << row.tunable->name;
    }
    ASSERT_EQ(seen.size(), kTunables.size());
    for (size_t i = 0; i < kTunables.size(); ++i)
        EXPECT_EQ(seen[i], &kTunables[i]) << i;
    EXPECT_EQ(places, (std::vector<size_t>{0, 5, 6, 7, 8}));
}

// A row's range holds its start and a whole number of its steps; the rows of
// single-precision steps have float bounds and steps, which their one-sided
// clamps compare as floats.
TEST(Tunables, RangesHoldTheStartAndWholeSteps)
{
    const DemoState start;
    for (const TunableRow &t : kTunables) {
        EXPECT_LT(t.min, t.max) << t.name;
        EXPECT_GT(t.step, 0.0) << t.name;
        EXPECT_GE(start.*t.member, t.min) << t.name;
        EXPECT_LE(start.*t.member, t.max) << t.name;
        const double steps = (t.max - t.min) / t.step;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << t.name;
        if (t.arithmetic == StepArithmetic::single) {
            for (const double v : {t.min, t.max, t.step})
                EXPECT_EQ(static_cast<double>(static_cast<float>(v)), v) << t.name;
        }
    }
}

TEST(Tunables, NamesSlidersAndMembersAreEachOnce)
{
    std::set<std::string> names, sliders;
    std::set<const void *> members;
    const DemoState s;
    for (const TunableRow &t : kTunables) {
        EXPECT_TRUE(names.insert(t.name).second) << t.name;
        EXPECT_TRUE(sliders.insert(t.slider).second) << t.slider;
        EXPECT_TRUE(members.insert(&(s.*t.member)).second) << t.name;
    }
}

// Each tunable of the program reaches the parameter of its name and no other;
// the phase, the centres, the size and the rings' switch reach theirs.
TEST(RippleParams, TheStateReachesEveryParameterOfItsName)
{
    DemoState s;
    float v = 1.0f;
    for (const TunableRow &t : kTunables)
        s.*t.member = v++;
    s.ripple_xlate = -7.5f;
    s.center = {0.1f, 0.2f, 0.3f, 0.4f};
    s.fieldsize = 200;
    s.rings = 1;
    const RippleParams p = ripple_params(s);
    std::set<std::string> fed;
    for (const TunableRow &t : kTunables) {
        if (!t.uniform)
            continue;
        fed.insert(t.name);
        const RippleParam *param = nullptr;
        for (const RippleParam &q : kRippleParams)
            if (std::string(q.name) == t.name)
                param = &q;
        ASSERT_NE(param, nullptr) << t.name;
        EXPECT_EQ(*param_values(p, *param), s.*t.member) << t.name;
    }
    EXPECT_EQ(fed, (std::set<std::string>{"ripple_freq", "ripple_scale", "logo_scale", "twirl_angle"}));
    EXPECT_EQ(p.ripple_xlate, -7.5f);
    EXPECT_EQ(p.centers, s.center);
    EXPECT_EQ(p.fieldsize, 200.0f);
    EXPECT_EQ(p.rings, 1.0f);
    s.rings = 0;
    EXPECT_EQ(ripple_params(s).rings, 0.0f);
}

// The declarations the shaders are given: the program's interface, under the
// names of the variables the values come from.
TEST(RippleParams, DeclaredInBothShaderLanguages)
{
    EXPECT_STREQ(ripple_uniforms_glsl, "uniform vec4 centers;\n"
                                       "uniform float ripple_freq;\n"
                                       "uniform float ripple_scale;\n"
                                       "uniform float ripple_xlate;\n"
                                       "uniform float logo_scale;\n"
                                       "uniform float twirl_angle;\n"
                                       "uniform float fieldsize;\n"
                                       "uniform bool rings;\n");
    EXPECT_TRUE(std::string(ripple_glsl).starts_with(ripple_uniforms_glsl));
    EXPECT_TRUE(std::string(ripple_wgsl)
                    .starts_with("struct Ripple {\n"
                                 "    centers: vec4f,\n"
                                 "    ripple_freq: f32,\n"
                                 "    ripple_scale: f32,\n"
                                 "    ripple_xlate: f32,\n"
                                 "    logo_scale: f32,\n"
                                 "    twirl_angle: f32,\n"
                                 "    fieldsize: f32,\n"
                                 "    rings: f32,\n"
                                 "}\n"))
        << ripple_wgsl;
}

// The layout check holds a block to WGSL's rules for uniform structs, written
// out here from WGSL's alignment table: a vec4 and a mat4 at a multiple of 16
// bytes, a scalar at a multiple of 4, the whole rounded up to 16 when a vec4 or
// mat4 is in it.
TEST(UniformBlock, TheLayoutCheckKeepsWgslsRules)
{
    struct Row {
        const char *name;
        UniformKind kind;
        size_t offset;
    };
    using S = UniformKind;
    const Row f0{"a", S::scalar, 0}, f4{"b", S::scalar, 4}, v16{"c", S::vec4, 16}, v4{"c", S::vec4, 4};
    const Row m0{"m", S::mat4, 0}, v64{"v", S::vec4, 64}, f80{"f", S::scalar, 80}, f84{"g", S::flag, 84};
    EXPECT_TRUE(laid_out_as_wgsl(std::array{f0, v16}, 32));
    EXPECT_FALSE(laid_out_as_wgsl(std::array{f0, v4}, 32)) << "a vec4 off its 16-byte alignment";
    EXPECT_FALSE(laid_out_as_wgsl(std::array{f0, v16}, 20)) << "a size not rounded up";
    EXPECT_TRUE(laid_out_as_wgsl(std::array{f0, f4}, 8)) << "scalars alone round to 4";
    EXPECT_FALSE(laid_out_as_wgsl(std::array{f4, f0}, 8)) << "rows out of the struct's order";
    EXPECT_TRUE(laid_out_as_wgsl(std::array{m0, v64, f80, f84}, 96));
    EXPECT_FALSE(laid_out_as_wgsl(std::array{m0, v64, f80, f84}, 88));
}

} // namespace
