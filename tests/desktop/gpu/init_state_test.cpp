// The GL state the one-time initialisation hands to the first frame, and the
// window it runs in.
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace
{

GLint integer(GLenum what)
{
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

} // namespace

TEST(InitState, WhatTheFramesRelyOn)
{
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

    EXPECT_NE(tx, 0u);
    EXPECT_NE(hmap, 0u);
    EXPECT_NE(atanmap, 0u);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_RECTANGLE_ARB), static_cast<GLint>(tx));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_1D), static_cast<GLint>(hmap));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(logo));

    const GLenum targets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_RECTANGLE_ARB,
                              GL_TEXTURE_CUBE_MAP};
    const GLenum texgen[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        for (GLenum t : targets)
            EXPECT_FALSE(glIsEnabled(t)) << "unit " << unit - GL_TEXTURE0 << ", target " << std::hex << t;
        for (GLenum g : texgen)
            EXPECT_FALSE(glIsEnabled(g)) << "unit " << unit - GL_TEXTURE0 << ", texgen " << std::hex << g;
        if (unit == GL_TEXTURE1) {
            EXPECT_EQ(integer(GL_TEXTURE_BINDING_RECTANGLE_ARB), static_cast<GLint>(atanmap));
        }
    }

    EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));

    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    GLfloat clear[4] = {0, 0, 0, 0}, fog[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_FOG_COLOR, fog);
    const GLfloat background[4] = {0.3f, 0.4f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(clear[i], background[i]) << "clear colour " << i;
        EXPECT_EQ(fog[i], background[i]) << "fog colour " << i;
    }
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
}

TEST(StartWindow, RequestedDisplayModeAndSize)
{
    GLboolean doublebuffer = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doublebuffer);
    EXPECT_TRUE(doublebuffer);
    EXPECT_GT(integer(GL_DEPTH_BITS), 0);
    EXPECT_GT(integer(GL_RED_BITS), 0);
    EXPECT_EQ(integer(GL_SAMPLES), 4);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 800);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 600);
}
