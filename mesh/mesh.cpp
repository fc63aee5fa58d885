// Grid mesh.
#include "mesh/mesh.h"

#include "app/projection.h"
#include "app/state.h"

#include <vector>

// Sets up and draws the height-field grid with fixed-function OpenGL. The three setup functions
// need a current context and fill the fog and texture state, ibo and hmap; draw_mesh then switches
// state on, draws vbo through ibo and switches it off. The ramp is not bound again here, so the 1D
// binding left by setup_color_ramp must survive until the draw.
void setup_mesh_state()
{
    static const GLfloat fog_color[4] = {0.3f, 0.4f, 0.5f, 1.0f};
    static const GLfloat height_plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 2.0f);
    glFogf(GL_FOG_END, 5.5f);
    glFogfv(GL_FOG_COLOR, fog_color);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    // Plane (0, 0, 1, 0) makes s equal to the vertex's z, before any transform.
    glTexGenfv(GL_S, GL_OBJECT_PLANE, height_plane);
}

void setup_index_buffer()
{
    // glBufferData copies the indices, so this array can go when the function returns.
    std::vector<uint32_t> scratch(kMeshIndices);
    fill_grid_indices(std::span<uint32_t, kMeshIndices>(scratch.data(), scratch.size()));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(uint32_t)), scratch.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void setup_color_ramp()
{
    static const GLubyte ramp[6] = {255, 255, 255, 0, 0, 255};
    glGenTextures(1, &hmap);
    glBindTexture(GL_TEXTURE_1D, hmap);
    // Two texels, white then blue, with centres at s = 0.25 and 0.75: heights blend between those
    // and hold the end colours outside.
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, ramp);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 exists; the default mipmapping filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
}

void mesh_state_on()
{
    reshape(winwide, winhigh, 0);
    glLoadIdentity();
    glTranslatef(0.0f, -0.75f, -3.5f);
    glRotatef(tilt, 1.0f, 0.0f, 0.0f);
    glScalef(3.0f, 3.0f, 1.0f);
    // The last call acts first: (0.5, 0.5) moves to the origin before the scaling and the tilt.
    glTranslatef(-0.5f, -0.5f, 0.0f);

    glEnable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    if (wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void mesh_state_off()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_1D);
}

void draw_grid(GLuint buffer, GLint components)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // The null pointer is an offset into the buffer bound to GL_ARRAY_BUFFER at this call, so the
    // bind must come first.
    glVertexPointer(components, GL_FLOAT, 0, nullptr);
    glDrawElements(GL_TRIANGLES, kMeshIndices, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void draw_mesh()
{
    mesh_state_on();
    // vbo was filled by this frame's readback; it is drawn without leaving the GL.
    draw_grid(vbo, 4);
    mesh_state_off();
}
