// Ripple program: shader texts, set-up, phase and the ripple pass.
#include "heightfield/ripple.h"

#include "app/state.h"
#include "common/ripple_glsl.h"
#include "gpu/shader.h"

// Computes the height field on the GL by drawing one quad, each fragment giving one field point as
// a colour. Set-up links the program and sets the uniforms that stay fixed; draw_ripples sends the
// changing ones and draws into the bound framebuffer. The phase is kept here and drawing does not
// move it, so a frame calls step_ripple_phase first.
const char *const ripplevs = R"(uniform vec4 centers;
uniform float fieldsize;
varying vec4 deltas;
varying vec2 deltac;

void main()
{
    deltas = gl_MultiTexCoord0.stst - centers;
    deltac = gl_MultiTexCoord0.st - 0.5;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord0 * fieldsize;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

// Joined during static initialisation, so another file's static initialiser must not rely on it.
const std::string ripplefs = std::string(ripple_glsl) + R"(
uniform sampler2D unit0;
uniform sampler2DRect unit1;
varying vec4 deltas;
varying vec2 deltac;

void main()
{
    gl_FragColor = ripple_point(deltas, deltac, texture2D(unit0, gl_TexCoord[0].st).r,
                                texture2DRect(unit1, gl_TexCoord[1].st).r);
}
)";

namespace {
float ripple_xlate = 0.0f;
} // namespace

float current_ripple_phase() { return ripple_xlate; }
void set_ripple_phase(float phase) { ripple_xlate = phase; }
void step_ripple_phase() { ripple_xlate = next_ripple_phase(ripple_xlate); }

void setup_ripple_program()
{
    ripple_vs = load_shader(GL_VERTEX_SHADER_ARB, ripplevs);
    ripple_fs = load_shader(GL_FRAGMENT_SHADER_ARB, ripplefs.c_str());
    ripple_pr = glCreateProgramObjectARB();
    glAttachObjectARB(ripple_pr, ripple_vs);
    glAttachObjectARB(ripple_pr, ripple_fs);
    link_program(ripple_pr);

    // Uniforms go to the program in use and stay with it, so these three need setting only once.
    glUseProgramObjectARB(ripple_pr);
    glUniform1iARB(get_location(ripple_pr, "unit0"), 0);
    glUniform1iARB(get_location(ripple_pr, "unit1"), 1);
    // Scales 0..1 coordinates to texels: at size 128, 0.5/128 becomes 0.5, the first texel's
    // centre.
    glUniform1fARB(get_location(ripple_pr, "fieldsize"), static_cast<float>(fieldsize));
    glUseProgramObjectARB(0);

    // The four floats are two centres, x and y each, both starting in the middle of the field.
    center.fill(0.5f);
}

void draw_ripples()
{
    // Unit 0 must be active here, since the unit0 sampler reads from it.
    glBindTexture(GL_TEXTURE_2D, logo);
    glUseProgramObjectARB(ripple_pr);
    glUniform4fvARB(get_location(ripple_pr, "centers"), 1, center.data());
    glUniform1fARB(get_location(ripple_pr, "ripple_freq"), ripple_freq);
    glUniform1fARB(get_location(ripple_pr, "ripple_scale"), ripple_scale);
    glUniform1fARB(get_location(ripple_pr, "ripple_xlate"), ripple_xlate);
    glUniform1fARB(get_location(ripple_pr, "logo_scale"), logo_scale);
    glUniform1fARB(get_location(ripple_pr, "twirl_angle"), twirl_angle);

    const float n = static_cast<float>(fieldsize);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(n, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(n, n);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, n);
    glEnd();

    glUseProgramObjectARB(0);
}
