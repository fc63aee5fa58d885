// The window's passes, each drawn from the plan's matrices and places.
#include "desktop/renderer/opengl/screen.h"

#include "core/grid.h"
#include "core/scene.h"
#include "desktop/renderer/opengl/objects.h"

#include <GL/freeglut.h>

#include <vector>

void set_view(int w, int h, const Mat4 &projection)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
}

void setup_index_buffer()
{
    std::vector<uint32_t> scratch(grid_index_count(gl2().n));
    fill_grid_indices(gl2().n, scratch);
    glGenBuffers(1, &gl2().ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl2().ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(uint32_t)), scratch.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void setup_color_ramp()
{
    glGenTextures(1, &gl2().hmap);
    glBindTexture(GL_TEXTURE_1D, gl2().hmap);
    // Read tightly packed: the row of two RGB texels is six bytes, not a
    // multiple of the default alignment of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, kRampTexels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_1D, 0);
}

void mesh_state_on(const FramePlan &plan)
{
    // The height as the ramp's coordinate: s = z in the object's space.
    static const GLfloat height_plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    set_view(plan.buffer_wide, plan.buffer_high, plan.mesh_projection);
    glLoadMatrixd(plan.mesh_modelview.data());
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, plan.fog_start);
    glFogf(GL_FOG_END, plan.fog_end);
    glFogfv(GL_FOG_COLOR, plan.fog_color.data());
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, height_plane);

    glBindTexture(GL_TEXTURE_1D, gl2().hmap);
    glEnable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    if (plan.wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void mesh_state_off()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, 0);
}

void draw_grid(GLuint buffer, GLint components, int n)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl2().ibo);
    glVertexPointer(components, GL_FLOAT, 0, nullptr);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(grid_index_count(n)), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void draw_preview(const FramePlan &plan)
{
    set_view(plan.buffer_wide, plan.buffer_high, plan.window_projection);
    glClearColor(plan.clear_color[0], plan.clear_color[1], plan.clear_color[2], plan.clear_color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    // A rectangle texture is addressed in texels, not in the unit square.
    const float n = static_cast<float>(plan.field.n);
    glBegin(GL_QUADS);
    for (const PreviewCorner &c : plan.preview) {
        glTexCoord2f(c.s * n, c.t * n);
        glVertex2f(c.x, c.y);
    }
    glEnd();
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
}

void draw_mesh(const FramePlan &plan)
{
    mesh_state_on(plan);
    // vbo was filled by this frame's readback; it is drawn without leaving the GL.
    draw_grid(gl2().vbo, 4, plan.field.n);
    mesh_state_off();
}

void drawString(const TextLine &line, const Mat4 &projection, const std::array<float, 4> &color)
{
    // The current colour must come back: the preview and the mesh are drawn
    // with white modulating their textures.
    glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The raster position takes the colour current when it is set.
    glColor4fv(color.data());
    glRasterPos2i(line.x, line.y);
    for (const char c : line.text)
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(c));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

namespace
{

// A box of `color` blended over the window, its alpha left as it was.
void draw_box(const PixelBox &box, const Mat4 &projection, const std::array<float, 4> &color)
{
    glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glColor4fv(color.data());
    glRecti(box.x, box.y, box.x + box.w, box.y + box.h);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

// The overlays of D and G: their boxes, then their texts over them.
void draw_overlay(const OverlayPlan &overlay, const Mat4 &projection)
{
    for (const OverlayBox &b : overlay.boxes)
        draw_box({b.x, b.y, b.w, b.h}, projection, b.color);
    for (const OverlayText &t : overlay.texts)
        drawString({t.x, t.y, t.text}, projection, t.color);
}

} // namespace

void draw_text(const FramePlan &plan)
{
    for (const TextLine &line : plan.help)
        drawString(line, plan.window_projection, plan.text_color);
    if (plan.show_status) {
        // The window's plan has no box: its one row is drawn as it always was.
        if (plan.status_box.w > 0 && plan.status_box.h > 0)
            draw_box(plan.status_box, plan.window_projection, plan.status_box_color);
        for (const TextLine &row : plan.status_rows)
            drawString(row, plan.window_projection, plan.text_color);
    }
    draw_overlay(plan.graph, plan.window_projection);
    draw_overlay(plan.datapath, plan.window_projection);
}
