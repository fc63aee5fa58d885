// Rings: display lists, program and the rings pass.
#include "heightfield/rings.h"

#include "app/projection.h"
#include "app/state.h"
#include "gpu/shader.h"

#include <GL/freeglut.h>

// Draws three nested tori over the finished ripples, writing only blue, with a value taken from
// each fragment's depth. The lists and the program are made once; after that draw_rings steps the
// two shared angles and draws into whichever framebuffer is bound. Nearer fragments get more blue:
// depth 0.98 gives (0.02 + 0.02) * 4 = 0.16, the far plane 0.08.
const char *const bluefs = "void main() {\n\tgl_FragColor.b = ((1.0-gl_FragCoord.z)+0.02)*4.0;\n}\n";

namespace {
float rot1 = 0.0f;
float rot2 = 0.0f;
} // namespace

RingAngles current_ring_angles() { return {rot1, rot2}; }
void set_ring_angles(RingAngles angles)
{
    rot1 = angles.rot1;
    rot2 = angles.rot2;
}

void setup_ring_lists()
{
    struct Torus {
        double inner, outer;
        int sides, segments;
    };
    constexpr Torus tori[3] = {{0.09, 0.9, 40, 50}, {0.09, 0.65, 30, 40}, {0.09, 0.4, 20, 30}};
    for (int i = 0; i < 3; ++i) {
        dlist[static_cast<size_t>(i)] = glGenLists(1);
        glNewList(dlist[static_cast<size_t>(i)], GL_COMPILE);
        glutSolidTorus(tori[i].inner, tori[i].outer, tori[i].sides, tori[i].segments);
        glEndList();
    }
}

void setup_rings_program()
{
    blue_fs = load_shader(GL_FRAGMENT_SHADER_ARB, bluefs);
    blue_pr = glCreateProgramObjectARB();
    glAttachObjectARB(blue_pr, blue_fs);
    link_program(blue_pr);
}

void draw_rings()
{
    // Stepped before drawing, so angles given to set_ring_angles show one step on.
    const RingAngles next = next_ring_angles({rot1, rot2});
    rot1 = next.rot1;
    rot2 = next.rot2;

    reshape(kFieldSize, kFieldSize, 0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glUseProgramObjectARB(blue_pr);
    // Red, green and alpha keep what the ripple pass wrote; depth is still written.
    glColorMask(GL_FALSE, GL_FALSE, GL_TRUE, GL_FALSE);

    // No push or pop: each ring tumbles inside the one before it.
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -5.5f);
    glScalef(2.5f, 2.5f, 2.5f);
    glRotatef(rot1, 0.0f, 1.0f, 1.0f);
    glRotatef(rot2, 1.0f, 0.0f, 0.0f);
    glCallList(dlist[0]);
    // Turns add up: with rot1 at 10 degrees this ring turns 15 more on top of the first ring's.
    glRotatef(1.5f * rot1, -1.0f, 1.0f, 0.0f);
    glRotatef(1.5f * rot2, 0.0f, 0.0f, 1.0f);
    glCallList(dlist[1]);
    glRotatef(2.0f * rot1, -1.0f, 0.0f, 1.0f);
    glRotatef(2.0f * rot2, 0.0f, 1.0f, 0.0f);
    glCallList(dlist[2]);

    // A mask left on would limit the next ripple pass to blue.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgramObjectARB(0);
    glDisable(GL_DEPTH_TEST);
}
