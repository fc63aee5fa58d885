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
    // ?vertices=NAME, decoded; the page checks it against the paths it runs.
    std::optional<std::string> vertices;
    // One line for each value the page cannot take, the option keeping its
    // default, and for each option given more than once.
    std::vector<std::string> problems;
};

// The query after '?' (a leading '?' is passed over), read as the browser's
// URLSearchParams reads it: parameters joined by '&', names and values
// decoded by form_decode, and of an option given more than once the first.
// Names the page does not know are left alone: an address may carry others'.
// Every name, and the api and vertices values, are taken with white space
// around them passed over and in any case; a grid value likewise may have
// white space around its number, as Number() allows.
AddressOptions parse_address(std::string_view query);

// A name or value of a query decoded as application/x-www-form-urlencoded: '+'
// a space, %XX the byte XX ('%' without two hex digits after it stays as it
// is), and the bytes read as UTF-8, each malformed sequence one U+FFFD.
std::string form_decode(std::string_view text);

// A decoded value as a line on the page names it: control characters and the
// bidirectional marks, embeddings, overrides and isolates as U+FFFD, so that
// the value cannot turn the text around it; cut after 24 characters.
std::string address_shown(std::string_view value);
