// The shaders' SPIR-V, compiled from shaders/ at build time.
#include "desktop/renderer/vulkan/context.h"

#include <cstdint>

#include "spirv/feedback_vert.h"
#include "spirv/field_comp.h"
#include "spirv/mesh_fetch_vert.h"
#include "spirv/mesh_frag.h"
#include "spirv/mesh_vert.h"
#include "spirv/overlay_frag.h"
#include "spirv/preview_frag.h"
#include "spirv/preview_vert.h"
#include "spirv/rings_frag.h"
#include "spirv/rings_vert.h"
#include "spirv/ripple_frag.h"
#include "spirv/ripple_vert.h"
#include "spirv/text_frag.h"
#include "spirv/text_vert.h"

namespace
{

// Pairs each shader's embedded words with their size, shader_spirv choosing the array by its
// Shader value. The array is taken by reference so that N is deduced and sizeof covers the whole
// array; through a pointer parameter it would give only the pointer's size. The size is in bytes,
// as Vulkan's codeSize counts it, not in words: 300 words give 1200.
template <std::size_t N> constexpr Spirv spirv(const uint32_t (&words)[N]) { return {words, sizeof words}; }

} // namespace

Spirv shader_spirv(Shader s)
{
    // There is no default case, so a compiler that checks switches over enums can warn when a
    // Shader value has no case here.
    switch (s) {
    case Shader::ripple_vert: return spirv(kSpirv_ripple_vert);
    case Shader::ripple_frag: return spirv(kSpirv_ripple_frag);
    case Shader::rings_vert: return spirv(kSpirv_rings_vert);
    case Shader::rings_frag: return spirv(kSpirv_rings_frag);
    case Shader::preview_vert: return spirv(kSpirv_preview_vert);
    case Shader::preview_frag: return spirv(kSpirv_preview_frag);
    case Shader::mesh_vert: return spirv(kSpirv_mesh_vert);
    case Shader::mesh_fetch_vert: return spirv(kSpirv_mesh_fetch_vert);
    case Shader::mesh_frag: return spirv(kSpirv_mesh_frag);
    case Shader::text_vert: return spirv(kSpirv_text_vert);
    case Shader::text_frag: return spirv(kSpirv_text_frag);
    case Shader::overlay_frag: return spirv(kSpirv_overlay_frag);
    case Shader::field_comp: return spirv(kSpirv_field_comp);
    case Shader::feedback_vert: return spirv(kSpirv_feedback_vert);
    }
    // Reached only by a value that matches no case, since every case returns; the result is then a
    // null pointer with size 0.
    return {nullptr, 0};
}
