// The page's options from its address.
#include "core/address.h"

#include "core/grid.h"

#include <map>

namespace
{

// Gives 0 to 15, or -1 for a byte that is no hexadecimal digit; percent_decode tests for that
// sign.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The percent-decoded bytes, '+' as a space.
std::string percent_decode(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two bytes after the '%'. In "%4", i + 2 equals the size, so hi stays -1
        // and the '%' is copied as it stands. lo is looked up only when hi is valid, which keeps
        // text[i + 2] in range.
        const int hi = c == '%' && i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int lo = hi >= 0 ? hex_digit(text[i + 2]) : -1;
        if (lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            // The loop's own increment passes the third byte, so %41 yields one 'A'.
            i += 2;
        } else {
            // Only a literal '+' becomes a space; one decoded from %2B was appended above and
            // stays a plus.
            out += c == '+' ? ' ' : c;
        }
    }
    return out;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// UTF-8 as the Encoding Standard decodes it: a sequence is cut at the first
// byte that cannot continue it, which then starts afresh.
std::string utf8_or_replacement(std::string_view bytes)
{
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int needed = 0;
        // The range allowed for the next continuation byte. Some lead bytes narrow it for their
        // first one, which shuts out overlong forms (E0, F0), surrogates (ED) and values above
        // U+10FFFF (F4).
        unsigned char lower = 0x80, upper = 0xBF;
        if (b <= 0x7F) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms, so they fall to the last branch with stray
        // continuation bytes and F5 to FF.
        if (b >= 0xC2 && b <= 0xDF) {
            needed = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            needed = 2;
            lower = b == 0xE0 ? 0xA0 : 0x80;
            upper = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            needed = 3;
            lower = b == 0xF0 ? 0x90 : 0x80;
            upper = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (int seen = 0; seen < needed; ++seen, ++j) {
            const auto c = j < bytes.size() ? static_cast<unsigned char>(bytes[j]) : 0;
            if (j >= bytes.size() || c < lower || c > upper)
                break;
            // The narrowed range holds for the first continuation byte alone.
            lower = 0x80;
            upper = 0xBF;
        }
        // E2 82 AC needs two continuation bytes, so j - i is 3 and the sequence is copied. E2 82
        // followed by 'A' stops at 2 and becomes a single replacement.
        if (j - i == static_cast<size_t>(needed) + 1)
            out.append(bytes.substr(i, j - i));
        else
            out += kReplacement;
        // j rests on the byte that broke the sequence, so it is decoded afresh. It is at least i +
        // 1, which guarantees progress.
        i = j;
    }
    return out;
}

// Leading and trailing ASCII white space, as Number() passes it over.
std::string_view trimmed(std::string_view s)
{
    constexpr std::string_view space = " \t\n\f\r";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A name or a word value as the page compares it: white space around it passed
// over and ASCII letters in lower case, for every option alike.
std::string option_word(std::string_view s)
{
    std::string out(trimmed(s));
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The code point of the well-formed UTF-8 sequence of `length` bytes at `s`.
char32_t code_point(std::string_view s, size_t length)
{
    constexpr unsigned char first_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(s[0]) & first_bits[length];
    for (size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

// The marks, embeddings, overrides and isolates of the bidirectional algorithm:
// in a value echoed into a sentence they would turn the sentence's own text.
bool bidi_control(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string form_decode(std::string_view text) { return utf8_or_replacement(percent_decode(text)); }

std::string address_shown(std::string_view value)
{
    constexpr int most = 24;
    std::string out;
    int count = 0;
    for (size_t i = 0; i < value.size(); ++count) {
        if (count == most)
            return out + "...";
        const auto b = static_cast<unsigned char>(value[i]);
        // A character's length from its first byte; the text is well-formed UTF-8.
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (b < 0x20 || b == 0x7F || bidi_control(code_point(value.substr(i), length)))
            out += kReplacement;
        else
            out.append(value.substr(i, length));
        i += length;
    }
    return out;
}

AddressOptions parse_address(std::string_view query)
{
    AddressOptions o;
    if (query.starts_with('?'))
        query.remove_prefix(1);
    // Each option's values in the order given.
    std::map<std::string, std::vector<std::string>> given;
    std::vector<std::string> order;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty())
            continue;
        const size_t eq = part.find('=');
        const std::string name = option_word(form_decode(part.substr(0, eq)));
        if (name != "grid" && name != "vertices" && name != "api")
            continue;
        if (given[name].empty())
            order.push_back(name);
        given[name].push_back(form_decode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1)));
    }
    for (const std::string &name : order) {
        const std::vector<std::string> &values = given[name];
        const std::string &value = values.front();
        if (name == "grid") {
            const int n = parse_grid(trimmed(value));
            if (n < 0)
                o.problems.push_back("grid=" + address_shown(value) +
                                     " is not a field size: grid takes a whole number " + grid_range_text() +
                                     "; the page draws the default " + std::to_string(kFieldSize) + " by " +
                                     std::to_string(kFieldSize) + " field.");
            else
                o.grid = n;
        } else if (name == "vertices") {
            o.vertices = option_word(value);
        } else {
            const std::string api = option_word(value);
            if (api == "webgl2" || api == "webgpu")
                o.api = api == "webgpu" ? PageApi::webgpu : PageApi::webgl2;
            else
                o.problems.push_back(
                    "api=" + address_shown(value) +
                    " is not a graphics API: api takes webgl2 or webgpu; the page draws with WebGL 2.");
        }
        if (values.size() > 1)
            o.problems.push_back(name + " is given " + std::to_string(values.size()) +
                                 " times in the address: the page takes the first, " + name + "=" +
                                 address_shown(value) + ".");
    }
    return o;
}
