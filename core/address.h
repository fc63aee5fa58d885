// The page's options, from the query of its address (?grid=256), as the
// window's command line gives them.
#pragma once

#include "core/state.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The graphics API the page draws with (?api=NAME).
enum class PageApi { webgl2, webgpu };

struct AddressOptions {
    int grid = kFieldSize;
    PageApi api = PageApi::webgl2;
    // ?vertices=NAME as typed; the page checks it against the paths it runs.
    std::optional<std::string> vertices;
    // One line for each value the page cannot take; the option keeps its default.
    std::vector<std::string> problems;
};

// The query after '?' (a leading '?' is passed over), parameters joined by '&'.
// Names the page does not know are left alone: an address may carry others'.
AddressOptions parse_address(std::string_view query);
