// Ripple program: shader texts, set-up, phase and the ripple pass.
#include "heightfield/ripple.h"

#include "app/state.h"
#include "gpu/shader.h"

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

const char *const ripplefs = R"(uniform sampler2D unit0;
uniform sampler2DRect unit1;
uniform float ripple_scale;
uniform float ripple_freq;
uniform float ripple_xlate;
uniform float logo_scale;
uniform float twirl_angle;
varying vec4 deltas;
varying vec2 deltac;

void main()
{
    vec2 dist = vec2(sqrt(dot(deltas.xy, deltas.xy)), sqrt(dot(deltas.zw, deltas.zw)));
    vec2 damp = 1.0 - dist;
    vec2 damp2 = damp * damp;
    vec2 wave = sin(dist * ripple_freq + ripple_xlate) * damp2;
    float z = (wave.x + wave.y) * ripple_scale;
    float logo = texture2D(unit0, gl_TexCoord[0].st).r;
    z = z + logo * logo_scale;
    float distc = length(deltac);
    float a = texture2DRect(unit1, gl_TexCoord[1].st).r;
    a = a - 0.5;
    a = a * 6.28318530718;
    a = a + twirl_angle * (1.0 - distc);
    gl_FragColor = vec4(0.5 + distc * sin(a), 0.5 + distc * cos(a), z, 1.0);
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
    ripple_fs = load_shader(GL_FRAGMENT_SHADER_ARB, ripplefs);
    ripple_pr = glCreateProgramObjectARB();
    glAttachObjectARB(ripple_pr, ripple_vs);
    glAttachObjectARB(ripple_pr, ripple_fs);
    link_program(ripple_pr);

    glUseProgramObjectARB(ripple_pr);
    glUniform1iARB(get_location(ripple_pr, "unit0"), 0);
    glUniform1iARB(get_location(ripple_pr, "unit1"), 1);
    glUniform1fARB(get_location(ripple_pr, "fieldsize"), static_cast<float>(kFieldSize));
    glUseProgramObjectARB(0);

    center.fill(0.5f);
}

void draw_ripples()
{
    glBindTexture(GL_TEXTURE_2D, logo);
    glUseProgramObjectARB(ripple_pr);
    glUniform4fvARB(get_location(ripple_pr, "centers"), 1, center.data());
    glUniform1fARB(get_location(ripple_pr, "ripple_freq"), ripple_freq);
    glUniform1fARB(get_location(ripple_pr, "ripple_scale"), ripple_scale);
    glUniform1fARB(get_location(ripple_pr, "ripple_xlate"), ripple_xlate);
    glUniform1fARB(get_location(ripple_pr, "logo_scale"), logo_scale);
    glUniform1fARB(get_location(ripple_pr, "twirl_angle"), twirl_angle);

    constexpr float n = kFieldSize;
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
