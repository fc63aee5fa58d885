// A uniform block described once: a C++ struct, a row for each of its members
// (name, kind, offsetof), and from them the GLSL declarations and the WGSL
// struct, with a compile-time check that the struct is laid out as WGSL lays
// out a uniform struct, so that its bytes can be uploaded as they are.
#pragma once

#include <array>
#include <cstddef>
#include <string>

enum class UniformKind {
    scalar, // f32
    flag,   // a bool uniform in GLSL, a 0 or 1 f32 in WGSL: a uniform buffer holds no bool
    vec4,
    mat4, // column-major, as core/matrix keeps it
};

constexpr size_t wgsl_align(UniformKind k)
{
    switch (k) {
    case UniformKind::scalar:
    case UniformKind::flag: return sizeof(float);
    case UniformKind::vec4:
    case UniformKind::mat4: break;
    }
    return 4 * sizeof(float);
}

constexpr size_t wgsl_size(UniformKind k)
{
    switch (k) {
    case UniformKind::scalar:
    case UniformKind::flag: return sizeof(float);
    case UniformKind::vec4: return 4 * sizeof(float);
    case UniformKind::mat4: break;
    }
    return 16 * sizeof(float);
}

// A row of a block with nothing more than its member's name, kind and place.
struct UniformMember {
    const char *name;
    UniformKind kind;
    size_t offset;
};

// True when each row's offset is where WGSL puts that member (the next multiple
// of its alignment after the member before it) and `size` is the struct's
// (the end rounded up to the largest alignment). Rows have a name, kind and offset.
template <class Row, size_t N> constexpr bool laid_out_as_wgsl(const std::array<Row, N> &rows, size_t size)
{
    size_t end = 0, largest = 1;
    for (const Row &row : rows) {
        const size_t a = wgsl_align(row.kind);
        if (row.offset != (end + a - 1) / a * a)
            return false;
        end = row.offset + wgsl_size(row.kind);
        largest = a > largest ? a : largest;
    }
    return size == (end + largest - 1) / largest * largest;
}

// Text built at compile time, so that shader texts made from it are ready
// before any other file's start-up code reads them: `write(out)` calls
// out.put(text) for each piece, once to count and once to copy.
struct TextLength {
    size_t n = 0;
    constexpr void put(const char *s)
    {
        while (*s++)
            ++n;
    }
};
template <size_t N> struct Text {
    std::array<char, N + 1> text{};
    size_t n = 0;
    constexpr void put(const char *s)
    {
        while (*s)
            text[n++] = *s++;
    }
};
template <class Write> constexpr size_t text_length(Write write)
{
    TextLength l;
    write(l);
    return l.n;
}
template <size_t N, class Write> constexpr Text<N> make_text(Write write)
{
    Text<N> t;
    write(t);
    return t;
}
// The same pieces into a string, for a text made when it is needed.
struct StringText {
    std::string text;
    void put(const char *s) { text += s; }
};

// "uniform vec4 centers;" and so on, a line a row.
template <class Out, class Row, size_t N> constexpr void write_glsl_uniforms(Out &out, const std::array<Row, N> &rows)
{
    for (const Row &row : rows) {
        switch (row.kind) {
        case UniformKind::scalar: out.put("uniform float "); break;
        case UniformKind::flag: out.put("uniform bool "); break;
        case UniformKind::vec4: out.put("uniform vec4 "); break;
        case UniformKind::mat4: out.put("uniform mat4 "); break;
        }
        out.put(row.name);
        out.put(";\n");
    }
}

// "struct Name {", a member a row, "}".
template <class Out, class Row, size_t N>
constexpr void write_wgsl_struct(Out &out, const char *name, const std::array<Row, N> &rows)
{
    out.put("struct ");
    out.put(name);
    out.put(" {\n");
    for (const Row &row : rows) {
        out.put("    ");
        out.put(row.name);
        switch (row.kind) {
        case UniformKind::scalar:
        case UniformKind::flag: out.put(": f32,\n"); break;
        case UniformKind::vec4: out.put(": vec4f,\n"); break;
        case UniformKind::mat4: out.put(": mat4x4f,\n"); break;
        }
    }
    out.put("}\n");
}

template <class Row, size_t N> std::string wgsl_struct(const char *name, const std::array<Row, N> &rows)
{
    StringText t;
    write_wgsl_struct(t, name, rows);
    return t.text;
}

// The floats of one member: one, four or sixteen.
template <class Block, class Row> const float *member_values(const Block &b, const Row &row)
{
    return reinterpret_cast<const float *>(reinterpret_cast<const unsigned char *>(&b) + row.offset);
}
template <class Block, class Row> float *member_values(Block &b, const Row &row)
{
    return reinterpret_cast<float *>(reinterpret_cast<unsigned char *>(&b) + row.offset);
}
