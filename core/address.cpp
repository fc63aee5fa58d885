// The page's options from its address.
#include "core/address.h"

#include "core/grid.h"

namespace
{

// A value as typed, cut short if it is long: it goes into a line on the page.
std::string shown(std::string_view value)
{
    constexpr size_t most = 24;
    return std::string(value.substr(0, most)) + (value.size() > most ? "..." : "");
}

} // namespace

AddressOptions parse_address(std::string_view query)
{
    AddressOptions o;
    if (query.starts_with('?'))
        query.remove_prefix(1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const size_t eq = part.find('=');
        const std::string_view name = part.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
        if (name == "grid") {
            const int n = parse_grid(value);
            if (n < 0) {
                o.grid = kFieldSize;
                o.problems.push_back("grid=" + shown(value) + " is not a field size: grid takes a whole number " +
                                     grid_range_text() + "; the page draws the default " + std::to_string(kFieldSize) +
                                     " by " + std::to_string(kFieldSize) + " field.");
            } else {
                o.grid = n;
            }
        } else if (name == "vertices") {
            o.vertices = std::string(value);
        } else if (name == "api") {
            if (value == "webgl2" || value == "webgpu") {
                o.api = value == "webgpu" ? PageApi::webgpu : PageApi::webgl2;
            } else {
                o.api = PageApi::webgl2;
                o.problems.push_back(
                    "api=" + shown(value) +
                    " is not a graphics API: api takes webgl2 or webgpu; the page draws with WebGL 2.");
            }
        }
    }
    return o;
}
