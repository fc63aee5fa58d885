// The start-up report's decisions and text.
#include "core/report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Decides which facilities a renderer offers and writes the result as text. The version string is
// parsed to a number, evaluate_rows sets each row's flag from it and the advertised names, and
// capability_report prints those flags, so evaluation must come before the report.
const char *const kRequiredMissing = "Required functionality not available on this renderer.";
const char *const kReportSeparator = "----------------------------------";

float parse_core_version(const char *version)
{
    float v = 0.0f;
    // Text that does not start with a number leaves nothing converted and gives 0; "2.1 x" gives
    // 2.1.
    if (version != nullptr && std::sscanf(version, "%f", &v) != 1)
        v = 0.0f;
    return v;
}

bool row_met(bool advertised, float row_version, float core_version)
{
    // A row version of 0 is ruled out first, since any core version of 0 or more would otherwise
    // meet it.
    const bool by_version = row_version != 0.0f && core_version >= row_version;
    return advertised || by_version;
}

bool evaluate_rows(std::span<ExtensionRow, kExtensionRows> rows, std::span<const bool, kExtensionRows> advertised,
                   float core_version)
{
    bool required = true;
    for (int i = 0; i < kExtensionRows; ++i) {
        ExtensionRow &row = rows[static_cast<size_t>(i)];
        row.supported = row_met(advertised[static_cast<size_t>(i)], row.version, core_version) ? 1 : 0;
        // The last row gets its flag for the report but does not affect the result.
        if (i < kExtensionRows - 1)
            required = required && row.supported;
    }
    return required;
}

std::string row_line(std::string_view name, int supported)
{
    char line[64];
    // The precision bounds the read by the view's length, as a string_view need not end in a null.
    std::snprintf(line, sizeof line, "%-32.*s %d", static_cast<int>(name.size()), name.data(), supported);
    return line;
}

std::string capability_report(const char *renderer, const char *version,
                              std::span<const ExtensionRow, kExtensionRows> rows, bool required_met)
{
    std::string out;
    out += renderer ? renderer : "(null)";
    out += ' ';
    out += version ? version : "(null)";
    out += '\n';
    out += kReportSeparator;
    out += '\n';
    for (const ExtensionRow &row : rows)
        out += row_line(row.name, row.supported) + '\n';
    out += kReportSeparator;
    out += '\n';
    if (!required_met) {
        out += kRequiredMissing;
        out += '\n';
    }
    return out;
}

// An unparsed version arrives as 0 and so fails here.
bool core_version_met(float core_version) { return core_version >= kMinCoreVersion; }

bool float_row_advertised(bool apple_float_pixels, bool arb_texture_float)
{
    return apple_float_pixels || arb_texture_float;
}
