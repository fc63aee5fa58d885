// Build tool: reads the X fixed font's compressed PCF file and writes the 8 by 13
// glyph rows of characters 0 to 255 as a C++ source and the font's cell as a header.
//   pcf_glyphs FONT.pcf.gz OUT.cpp OUT.h
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The PCF format's table types and format bits.
constexpr std::uint32_t kAccelerators = 1u << 1, kMetrics = 1u << 2, kBitmaps = 1u << 3, kEncodings = 1u << 5,
                        kBdfAccelerators = 1u << 8;
// Bits of a table's format word, not table types, though some values are the same. kFormatMask
// drops the low byte with the byte order, bit order and padding: 0x10e leaves 0x100, compressed
// metrics.
constexpr std::uint32_t kMsbByte = 1u << 2, kMsbBit = 1u << 3, kCompressedMetrics = 0x100, kFormatMask = 0xffffff00;

// Returns the whole unpacked file in memory, since the tables are reached by offset. zlib passes a
// file that is not compressed through unchanged.
std::vector<std::uint8_t> gunzip(const char *path)
{
    gzFile f = gzopen(path, "rb");
    if (!f)
        throw std::runtime_error(std::string("cannot open ") + path);
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 16384> chunk;
    int n;
    while ((n = gzread(f, chunk.data(), chunk.size())) > 0)
        data.insert(data.end(), chunk.begin(), chunk.begin() + n);
    // The last gzread result is 0 at the end of the file and negative on an error. It is kept so
    // that the file is closed before the throw.
    const bool failed = n < 0;
    gzclose(f);
    if (failed)
        throw std::runtime_error(std::string("cannot read ") + path);
    return data;
}

// Reads integers of a table in the byte order its format names.
struct Reader {
    // Only a reference: the file's bytes must outlive every reader. In main they do.
    const std::vector<std::uint8_t> &data;
    // Counted from the start of the file, not of the table, so main can keep it as the start of
    // the bitmaps or the encodings.
    size_t at;
    bool msb = false;

    void skip(size_t n)
    {
        // The limit is the end of the file; running past the end of a table into the next one is
        // not noticed here.
        if (at + n > data.size())
            throw std::runtime_error("the font file ends inside a table");
        at += n;
    }
    // n of at most 4 bytes as one integer.
    std::uint32_t bytes(int n)
    {
        if (at + static_cast<size_t>(n) > data.size())
            throw std::runtime_error("the font file ends inside a table");
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t b = data[at + static_cast<size_t>(i)];
            // Bytes 01 02 give 0x0102 with msb set and 0x0201 without.
            v |= msb ? b << (8 * (n - 1 - i)) : b << (8 * i);
        }
        at += static_cast<size_t>(n);
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(bytes(4)); }
    // The cast to 16 bits keeps the sign: 0xfffe becomes -2, as a glyph that starts left of its
    // origin needs.
    int i16() { return static_cast<std::int16_t>(bytes(2)); }
    int u8() { return static_cast<int>(bytes(1)); }
    // A table opens with its format, in least significant byte first order.
    std::uint32_t format()
    {
        // Cleared first, so the format word itself is read in the fixed order even when the reader
        // was switched before; the word then sets the order for what follows.
        msb = false;
        const std::uint32_t f = bytes(4);
        msb = (f & kMsbByte) != 0;
        return f;
    }
};

// One entry of the file's table directory; `found` stays false for a type the file does not have.
struct Table {
    std::uint32_t format = 0;
    size_t offset = 0;
    bool found = false;
};

// A glyph's bitmap has right - left columns, the first at `left` from the origin, and ascent +
// descent rows, split by the baseline. `width` is the advance, used for the cell's width.
struct Metric {
    int left, right, width, ascent, descent;
};

} // namespace

// Reads the table directory first, then the font's height, the metrics, the bitmaps and the
// encodings, draws each character into its cell and only then opens the output files, so a font
// that cannot be read leaves existing output untouched.
int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: pcf_glyphs FONT.pcf.gz OUT.cpp OUT.h\n");
        return 2;
    }
    try {
        const std::vector<std::uint8_t> data = gunzip(argv[1]);
        Reader head{data, 0};
        if (head.bytes(4) != 0x70636601) // "\1fcp"
            throw std::runtime_error("not a PCF font");
        std::array<Table, 9> tables; // by the bit of the type
        const std::int32_t count = head.i32();
        for (std::int32_t i = 0; i < count; ++i) {
            // The fields must be read in file order; the declarators of one declaration are
            // evaluated from left to right.
            const std::uint32_t type = head.bytes(4), format = head.bytes(4);
            head.bytes(4); // size
            const std::uint32_t offset = head.bytes(4);
            // A type that is not one of bits 0 to 8 matches nothing and is passed over. If a type
            // comes twice, the later entry wins.
            for (size_t bit = 0; bit < tables.size(); ++bit)
                if (type == 1u << bit)
                    tables[bit] = {format, offset, true};
        }
        // Gives a reader placed behind the table's format word and set to its byte order, or
        // throws when the font lacks the table.
        auto table = [&](std::uint32_t type) -> Reader {
            for (size_t bit = 0; bit < tables.size(); ++bit)
                if (type == 1u << bit && tables[bit].found) {
                    Reader r{data, tables[bit].offset};
                    r.format();
                    return r;
                }
            throw std::runtime_error("the font has no table of type " + std::to_string(type));
        };

        // The font's ascent and descent: the cell's height and its baseline.
        const bool bdf = tables[8].found;
        // The BDF accelerators are preferred when the font has them; both tables have the same
        // layout up to the two values read here.
        Reader acc = table(bdf ? kBdfAccelerators : kAccelerators);
        acc.skip(8); // flags
        const int font_ascent = acc.i32(), font_descent = acc.i32();

        Reader met = table(kMetrics);
        const bool compressed = (tables[2].format & kFormatMask) == kCompressedMetrics;
        // The glyph count is 16 bits wide in compressed metrics and 32 bits otherwise.
        const int glyphs = compressed ? met.i16() : met.i32();
        std::vector<Metric> metrics(static_cast<size_t>(glyphs));
        int cell_wide = 0;
        for (Metric &m : metrics) {
            if (compressed) {
                // Compressed values are bytes offset by 0x80, so 0x86 means 6 and 0x7f means -1.
                // The braces guarantee evaluation from left to right, which the order of the reads
                // depends on.
                m = {met.u8() - 0x80, met.u8() - 0x80, met.u8() - 0x80, met.u8() - 0x80, met.u8() - 0x80};
            } else {
                m = {met.i16(), met.i16(), met.i16(), met.i16(), met.i16()};
                // Not used, but it has to be read to reach the next metric.
                met.i16(); // attributes
            }
            cell_wide = std::max(cell_wide, m.width);
        }

        Reader bits = table(kBitmaps);
        const std::uint32_t bitmap_format = tables[3].format;
        // The low two bits choose rows padded to 1, 2, 4 or 8 bytes.
        const int row_pad = 1 << (bitmap_format & 3);
        // One glyph index is used for both the metrics and the bitmap offsets, so the counts have
        // to be equal.
        if (bits.i32() != glyphs)
            throw std::runtime_error("the bitmaps do not match the metrics");
        std::vector<std::uint32_t> offsets(static_cast<size_t>(glyphs));
        for (std::uint32_t &o : offsets)
            o = static_cast<std::uint32_t>(bits.i32());
        bits.skip(16); // the four padded sizes
        const size_t bitmap_start = bits.at;
        if ((bitmap_format >> 4 & 3) != 0 && (bitmap_format & kMsbByte) != (bitmap_format & kMsbBit))
            throw std::runtime_error("the font's bitmaps use a scan unit this tool does not read");

        Reader enc = table(kEncodings);
        // In file order: the range of the low byte, then that of the high byte.
        const int min2 = enc.i16(), max2 = enc.i16(), min1 = enc.i16(), max1 = enc.i16();
        enc.i16(); // default character
        const size_t encodings_start = enc.at;

        const int cell_high = font_ascent + font_descent;
        // Starts at zero, so a character the font lacks stays blank.
        std::array<std::array<std::uint8_t, 32>, 256> rows{};
        // A row is one byte, hence 8 columns, and a character has room for 32 rows. Checked before
        // anything is written into `rows`.
        if (cell_high > 32 || cell_wide > 8)
            throw std::runtime_error("the font's cell is larger than 8 by 32");
        for (int c = 0; c < 256; ++c) {
            // Characters 0 to 255 are Latin-1, the first 256 of the font's Unicode encoding.
            const int b1 = c >> 8, b2 = c & 0xff;
            if (b1 < min1 || b1 > max1 || b2 < min2 || b2 > max2)
                continue;
            // Entries are two bytes each, one row of low bytes for each high byte. With both
            // ranges starting at 0, character 65 lies 130 bytes in.
            enc.at = encodings_start + 2 * static_cast<size_t>((b1 - min1) * (max2 - min2 + 1) + (b2 - min2));
            // Taken as unsigned, so that 0xffff, the mark for a character without a glyph, can be
            // told apart.
            const int index = static_cast<std::uint16_t>(enc.bytes(2));
            if (index == 0xffff || index >= glyphs)
                continue;
            const Metric &m = metrics[static_cast<size_t>(index)];
            const int bytes_wide = (m.right - m.left + 7) / 8;
            // Rounds up to the padding: 6 columns need 1 byte, and with row_pad 4 a row takes 4.
            const int stride = (bytes_wide + row_pad - 1) / row_pad * row_pad;
            for (int j = 0; j < m.ascent + m.descent; ++j) {
                // Lines the baselines up: with a font ascent of 11 and a glyph ascent of 9, the
                // glyph's first row lands in row 2 of the cell.
                const int y = font_ascent - m.ascent + j;
                if (y < 0 || y >= cell_high)
                    continue;
                for (int x = 0; x < m.right - m.left; ++x) {
                    const size_t at =
                        bitmap_start + offsets[static_cast<size_t>(index)] + static_cast<size_t>(j * stride + x / 8);
                    if (at >= data.size())
                        throw std::runtime_error("a glyph lies beyond the font's bitmaps");
                    // The font's bit order decides which bit is the leftmost pixel; the output has
                    // it in the highest bit either way.
                    const int bit = (bitmap_format & kMsbBit) ? 7 - x % 8 : x % 8;
                    const int cx = m.left + x;
                    // Pixels left or right of the cell are dropped. With left = 1 and x = 2, cx is
                    // 3 and the bit set is 0x10.
                    if ((data[at] >> bit & 1) && cx >= 0 && cx < 8)
                        rows[static_cast<size_t>(c)][static_cast<size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> cx);
                }
            }
        }

        std::ofstream cpp(argv[2]);
        // The static_assert written here stops the build when the font's cell differs from the one
        // the header declares.
        cpp << "// Generated by tools/pcf_glyphs from " << argv[1] << "; not to be edited.\n"
            << "#include \"core/font8x13.h\"\n\n"
            << "static_assert(kGlyphWide == " << cell_wide << " && kGlyphHigh == " << cell_high
            << ", \"the font's cell is not the one core/font8x13.h declares\");\n\n"
            << "namespace\n{\n\nconstexpr std::uint8_t kRows[256][kGlyphHigh] = {\n";
        for (int c = 0; c < 256; ++c) {
            cpp << "    {";
            for (int y = 0; y < cell_high; ++y)
                cpp << (y ? ", " : "") << static_cast<int>(rows[static_cast<size_t>(c)][static_cast<size_t>(y)]);
            cpp << "},\n";
        }
        cpp << "};\n\n} // namespace\n\n"
            << "std::span<const std::uint8_t, kGlyphHigh> glyph_rows(unsigned char c) { return "
               "std::span<const std::uint8_t, kGlyphHigh>(kRows[c], kGlyphHigh); }\n";
        std::ofstream h(argv[3]);
        h << "// Generated by tools/pcf_glyphs from " << argv[1] << "; not to be edited.\n"
          << "#pragma once\n\n"
          << "// The rows of the cell below the baseline, for core/font8x13.h.\n"
          << "constexpr int kFontDescent = " << font_descent << ";\n";
        // A file that could not be opened shows here as well, as its stream stays in the failed
        // state.
        if (!cpp || !h)
            throw std::runtime_error("cannot write the glyphs");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pcf_glyphs: %s\n", e.what());
        return 1;
    }
    return 0;
}
