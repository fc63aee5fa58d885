// A small matrix kit in place of the GL's matrix stack and GLU: column-major
// 4 x 4 matrices built in double precision and handed to shaders as floats.
#pragma once

#include "core/state.h"

#include <array>

using Mat4 = std::array<double, 16>;
using Mat4f = std::array<float, 16>;

Mat4 identity();
Mat4 multiply(const Mat4 &a, const Mat4 &b); // a then b applied to a vector: a * b
// The matrices of gluPerspective, gluOrtho2D, glTranslate, glRotate (degrees,
// about an axis that need not be of unit length) and glScale.
Mat4 perspective(double fovy_degrees, double aspect, double near, double far);
Mat4 ortho2d(double left, double right, double bottom, double top);
Mat4 translate(double x, double y, double z);
Mat4 rotate(double degrees, double x, double y, double z);
Mat4 scale(double x, double y, double z);
Mat4f to_float(const Mat4 &m);

// The projection of `reshape` for a viewport of w x h: the 60-degree perspective
// from 0.8 to 8.0, or one unit a pixel (the identity for an empty viewport).
Mat4 reshape_projection(int w, int h, bool ortho);

// The mesh's modelview at a tilt in degrees: moved back and down, tilted about
// x, stretched and centred, as the scene gives it.
Mat4 mesh_modelview(double tilt);
// The mesh's projection on a screen of w x h: reshape's perspective, or the
// page's view of a portrait screen (mesh_view).
Mat4 mesh_projection(int w, int h, ScreenLayout layout);
