// The overlays of keys D and G in the window's pass: the plan's boxes and texts
// as cells after the text's, each box or text drawn in its colour, blended.
#include "desktop/renderer/vulkan/overlay.h"

#include "core/font8x13.h"

namespace
{

VulkanState &vk = vulkan_state();

// Each box, then each text of the plan's overlays in drawing order, as `visit`
// gets them with its cells' first index; none past kTextCells.
template <typename Visit> uint32_t each_item(const FramePlan &plan, uint32_t first, Visit visit)
{
    for (const OverlayPlan *o : {&plan.graph, &plan.datapath}) {
        for (const OverlayBox &b : o->boxes) {
            if (first + 1 > kTextCells)
                return first;
            visit(first, &b, nullptr);
            first += 1;
        }
        for (const OverlayText &t : o->texts) {
            if (first + t.text.size() > kTextCells)
                return first;
            visit(first, nullptr, &t);
            first += static_cast<uint32_t>(t.text.size());
        }
    }
    return first;
}

} // namespace

uint32_t fill_overlays(Slot &slot, const FramePlan &plan, uint32_t first)
{
    auto *cells = static_cast<TextCell *>(slot.text.mapped);
    return each_item(plan, first, [&](uint32_t at, const OverlayBox *b, const OverlayText *t) {
        if (b) {
            cells[at] = {b->x, b->y, -1, b->w | (b->h << 16)};
            return;
        }
        for (std::size_t i = 0; i < t->text.size(); ++i)
            cells[at + i] = {t->x + static_cast<int32_t>(i) * kGlyphWide, t->y - kGlyphDescent,
                             static_cast<unsigned char>(t->text[i]), kGlyphWide | (kGlyphHigh << 16)};
    });
}

void draw_overlays(VkCommandBuffer c, const FramePlan &plan, const Slot &slot)
{
    if (plan.graph.boxes.empty() && plan.datapath.boxes.empty())
        return;
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.overlay);
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(c, 0, 1, &slot.text.buffer, &offset);
    each_item(plan, slot.text_cells, [&](uint32_t at, const OverlayBox *b, const OverlayText *t) {
        PushConstants p;
        p.glyph_high = kGlyphHigh;
        p.text_color = b ? b->color : t->color;
        vkCmdPushConstants(c, vk.layout,
                           VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT, 0,
                           sizeof p, &p);
        vkCmdDraw(c, 4, b ? 1 : static_cast<uint32_t>(t->text.size()), 0, at);
    });
}
