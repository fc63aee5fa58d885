// PNG decoding without a context: every kind of file against its 8-bit RGBA twin,
// the reference pixels against a model, and every malformed file refused plainly.
#include "core/png_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// The macro must expand to a string literal, since the compiler joins it to the slash before name
// is added.
std::string fixture(const std::string &name) { return ONDALIX_PNG_FIXTURES "/" + name; }

std::vector<unsigned char> file_bytes(const std::string &path)
{
    // A file that cannot be opened gives an empty vector, because the stream iterator then starts
    // at its end. Binary mode keeps the bytes as stored.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nothing is masked here, so each argument must lie in 0 to 255; a larger one would spill into the
// channel above it.
uint32_t word(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

uint32_t premultiplied(double r, double g, double b, double a)
{
    // Rounds to the nearest level: 148 at alpha 64 gives 37.14, stored as 37.
    auto pre = [a](double c) { return static_cast<uint32_t>(std::lround(c * a / 255.0)); };
    return word(static_cast<uint32_t>(a), pre(r), pre(g), pre(b));
}

// The picture tools/make-png-fixtures.py draws, straight alpha, top row first.
constexpr uint32_t kW = 11, kH = 7;
// Each channel follows its own formula in x and y, so swapped channels, rows or columns show up as
// a mismatch. Pixel (4, 0) has red 148, green 252, blue 51 and alpha 64, which becomes word(64,
// 37, 63, 13).
std::vector<uint32_t> reference_model()
{
    const double alphas[7] = {255, 0, 128, 255, 64, 200, 255};
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            out.push_back(premultiplied((37 * x + 91 * y) % 256, (53 * x + 17 * y + 40) % 256,
                                        (11 * x + 201 * y + 7) % 256, alphas[(x + y) % 7]));
    // These four replace words the loop has already written, so they must come after it. The last
    // index is 66: row 6, column 0.
    out[0] = premultiplied(200, 100, 50, 255);
    out[1] = premultiplied(255, 255, 255, 128);
    out[2] = premultiplied(90, 80, 70, 0);
    out[(kH - 1) * kW] = premultiplied(10, 20, 30, 255);
    return out;
}

// Copies the words out so that two images compare by content. A refused image has an empty view
// and gives an empty vector.
std::vector<uint32_t> pixels_of(const DecodedImage &img) { return {img.view().begin(), img.view().end()}; }

// The shift binds tighter than the mask: 0x80402010 at shift 8 gives 0x20.
uint32_t channel(uint32_t w, int shift) { return w >> shift & 0xFF; }

} // namespace

TEST(LogoDecode, ReferencePixelsPremultipliedTopRowFirst)
{
    const DecodedImage img = decode_png(fixture("rgba8.png").c_str());
    // This must stop the test on failure: a refused image has an empty view, and indexing it below
    // would read out of bounds.
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.width, kW);
    EXPECT_EQ(img.height, kH);
    // This ties rgba8.png to the model, and the twin tests below then compare other files with
    // rgba8.png, so they rest on the model too.
    EXPECT_EQ(pixels_of(img), reference_model());
    // The named pixels, written out.
    EXPECT_EQ(img.view()[0], word(255, 200, 100, 50)) << "opaque keeps its colour; first word is the top-left";
    EXPECT_EQ(img.view()[1], word(128, 128, 128, 128)) << "half-transparent white";
    EXPECT_EQ(img.view()[2], 0u) << "fully transparent";
    EXPECT_EQ(img.view()[(kH - 1) * kW], word(255, 10, 20, 30)) << "last row is the bottom row";
}

TEST(LogoDecode, GreyGivesEqualChannels)
{
    const DecodedImage img = decode_png(fixture("grey8.png").c_str());
    ASSERT_EQ(img.error, "");
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const uint32_t p = img.view()[y * kW + x];
            // Gives sixteen levels, 0 to 255 in steps of 17, which are just the values a 4-bit
            // sample scales to. At x = 2, y = 3 the sum is 21, its remainder 5 and the grey 85.
            const uint32_t v = 17 * ((3 * x + 5 * y) % 16);
            EXPECT_EQ(p, word(255, v, v, v)) << x << "," << y;
        }
}

// Pairs a file with the one it must match word for word after decoding.
struct Twin {
    const char *file;
    const char *twin; // plain 8-bit RGBA of the same pixels
};

class LogoTwins : public testing::TestWithParam<Twin>
{
};

TEST_P(LogoTwins, DecodesLikeItsRgbaTwin)
{
    // Both files go through the same decoder, so a mistake common to both would not show here. The
    // tests against the model and the grey formula cover that for rgba8.png and grey8.png.
    const DecodedImage img = decode_png(fixture(GetParam().file).c_str());
    const DecodedImage twin = decode_png(fixture(GetParam().twin).c_str());
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(twin.error, "");
    EXPECT_EQ(img.width, kW);
    EXPECT_EQ(img.height, kH);
    EXPECT_EQ(pixels_of(img), pixels_of(twin));
}

// Several files share a twin, so they must also agree with each other: rgb8_srgb.png and
// rgb8_gama45455.png must decode to the same words as rgb8.png. grey8.png is checked by formula
// above, which carries over to twin_grey.png and the other files paired with it.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, LogoTwins,
    testing::Values(Twin{"rgba16.png", "rgba8.png"}, Twin{"rgba8_adam7.png", "rgba8.png"},
                    Twin{"palette8_trns.png", "rgba8.png"}, Twin{"rgba8_no_iend.png", "rgba8.png"},
                    Twin{"rgb8.png", "twin_rgb.png"}, Twin{"rgb16.png", "twin_rgb.png"},
                    Twin{"rgb8_adam7.png", "twin_rgb.png"}, Twin{"palette8.png", "twin_rgb.png"},
                    Twin{"rgb8_srgb.png", "twin_rgb.png"}, Twin{"rgb8_gama45455.png", "twin_rgb.png"},
                    Twin{"palette4_grey.png", "twin_grey.png"}, Twin{"grey8.png", "twin_grey.png"},
                    Twin{"grey4.png", "twin_grey.png"}, Twin{"grey16.png", "twin_grey.png"},
                    Twin{"grey_alpha8.png", "twin_grey_alpha.png"}, Twin{"grey_alpha16.png", "twin_grey_alpha.png"},
                    Twin{"grey_alpha8_adam7.png", "twin_grey_alpha.png"}, Twin{"grey8_trns.png", "twin_grey_keyed.png"},
                    Twin{"rgb8_trns.png", "twin_rgb_keyed.png"}));

// A file that declares linear light is shown brighter by viewers; so is its relief.
TEST(LogoDecode, LinearGammaFileComesOutAsViewersShowIt)
{
    const DecodedImage img = decode_png(fixture("rgb8_gama100000.png").c_str());
    const DecodedImage plain = decode_png(fixture("twin_rgb.png").c_str());
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(plain.error, "");
    // Alpha, at shift 24, is left out because gamma applies to colour only. The channels are read
    // straight from premultiplied words, so the comparison needs an opaque picture.
    for (size_t i = 0; i < plain.view().size(); ++i)
        for (int shift : {16, 8, 0}) {
            const double stored = channel(plain.view()[i], shift) / 255.0;
            // A stored 64 is 0.251 of full scale; raised to 1/2.2 it is 0.533, so about 136 is
            // expected. The tolerance of one level leaves room for rounding.
            const double shown = 255.0 * std::pow(stored, 1.0 / 2.2);
            EXPECT_NEAR(channel(img.view()[i], shift), shown, 1.0) << "pixel " << i;
        }
}

struct Malformed {
    // The decoder's error is a string, so it is compared with this by content; the whole text must
    // match, not just a part.
    const char *file;
    const char *error;
};

class LogoMalformed : public testing::TestWithParam<Malformed>
{
};

// A refusal has three signs that must come together: a reason, null pixels and an empty view.
TEST_P(LogoMalformed, RefusedWithItsReason)
{
    const std::string path = fixture(GetParam().file);
    const DecodedImage img = decode_png(path.c_str());
    EXPECT_EQ(img.error, GetParam().error);
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_EQ(img.view().size(), 0u);
    // The same bytes from memory, as the fuzzer feeds them: refused too.
    const std::vector<unsigned char> bytes = file_bytes(path);
    const DecodedImage from_memory = decode_png_bytes(bytes);
    // Only the presence of a reason is checked here; EveryTestFileAlikeFromFileAndMemory compares
    // the two texts.
    EXPECT_NE(from_memory.error, "");
    EXPECT_EQ(from_memory.pixels, nullptr);
}

// The size limit holds for each side, not for the area: 4097 by 1 is refused though it has few
// pixels. 2147483647 is the largest side PNG allows, and at four bytes a pixel such a square
// passes the signed 64-bit range, so the expected text shows that the sides are judged before any
// product could wrap.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LogoMalformed,
    testing::Values(
        Malformed{"bad_empty.png", "the file is empty"}, Malformed{"bad_not_png.png", "not a PNG file"},
        Malformed{"bad_signature_only.png", "the file ends too early"},
        Malformed{"bad_no_ihdr.png", "no header chunk after the PNG signature"},
        Malformed{"bad_truncated_ihdr.png", "the file ends too early"},
        Malformed{"bad_truncated_idat.png", "the file ends too early"},
        Malformed{"bad_ihdr_crc.png", "IHDR: CRC error"}, Malformed{"bad_idat_crc.png", "IDAT: CRC error"},
        Malformed{"bad_zlib.png", "IDAT: invalid stored block lengths"},
        Malformed{"bad_short_data.png", "Not enough image data"}, Malformed{"bad_no_idat.png", "IEND: out of place"},
        Malformed{"bad_chunk_length.png", "the file ends too early"},
        Malformed{"bad_zero_width.png", "image of 0 by 7 pixels has no pixels"},
        Malformed{"bad_zero_height.png", "image of 11 by 0 pixels has no pixels"},
        Malformed{"bad_over_cap_width.png", "image of 4097 by 1 pixels is larger than 4096 by 4096"},
        Malformed{"bad_huge_dims.png", "image of 100000 by 100000 pixels is larger than 4096 by 4096"},
        Malformed{"bad_overflow_dims.png", "image of 2147483647 by 2147483647 pixels is larger than 4096 by 4096"},
        Malformed{"bad_cap_truncated.png", "Not enough image data"},
        Malformed{"bad_color_type.png", "Invalid IHDR data"}, Malformed{"bad_bit_depth.png", "Invalid IHDR data"},
        Malformed{"bad_interlace_method.png", "Invalid IHDR data"},
        Malformed{"bad_palette_missing.png", "IDAT: Missing PLTE before IDAT"}));

// Every test file, which also seeds the fuzzer: the file and the memory path
// agree, and an image comes with its pixels or with a reason, never both.
TEST(LogoDecode, EveryTestFileAlikeFromFileAndMemory)
{
    // Counted because an empty directory would otherwise pass without a single check.
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(ONDALIX_PNG_FIXTURES)) {
        const std::string path = entry.path().string();
        const DecodedImage from_file = decode_png(path.c_str());
        // The byte vector is a temporary that is gone after this statement, so the image must own
        // its pixels and not point into it.
        const DecodedImage from_memory = decode_png_bytes(file_bytes(path));
        EXPECT_EQ(from_file.error, from_memory.error) << path;
        // Holds when just one of the two is present: an error with null pixels, or pixels with an
        // empty error.
        EXPECT_EQ(from_file.error.empty(), from_file.pixels != nullptr) << path;
        // For a refused file both sides are empty and so equal.
        EXPECT_EQ(pixels_of(from_file), pixels_of(from_memory)) << path;
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(LogoDecode, PathsThatAreNoPicture)
{
    // This is the system's own text for a missing file, so the reason for a failed open must reach
    // the caller.
    EXPECT_EQ(decode_png(fixture("no_such_file.png").c_str()).error, "No such file or directory");
    // On Linux a directory can be opened for reading, so a successful open alone does not show
    // that there is a file to decode.
    EXPECT_EQ(decode_png(ONDALIX_PNG_FIXTURES).error, "it is a directory");
}

TEST(LogoDecode, FifoIsNoPicture)
{
    // A FIFO with no writer would block an ordinary open for ever.
    char dir[] = "/tmp/ondalix-logo-XXXXXX";
    // mkdtemp writes the final name over the X characters, which is why dir is a writable array.
    // The paths below are built from it, so a failure ends the test.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/logo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(decode_png(fifo.c_str()).error, "not a regular file");
    // The FIFO must go first, since rmdir removes only an empty directory.
    unlink(fifo.c_str());
    rmdir(dir);
}

// What the file's first bytes already refuse is refused before the rest is read:
// in a child whose address space has no room for the file, a gigabyte that is no
// picture, and a picture too large to take, are named for what they are.
TEST(LogoDecode, RefusedByItsHeaderBeforeTheRestIsRead)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not live under an address-space limit";
#endif
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "no child processes to test in";
#else
    char dir[] = "/tmp/ondalix-logo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // Writes head and then extends the file to size with a hole that reads as zeros, so large
    // files take little disk space. head is a string with its own length because it may hold zero
    // bytes: the 24 of huge.png are the signature (8), chunk length (4), chunk name (4), width (4)
    // and height (4), where 0x4000 is 16384.
    auto sparse = [&](const char *name, const std::string &head, off_t size) {
        const std::string path = std::string(dir) + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so head is on file
        // before truncate sets the size.
        std::ofstream(path, std::ios::binary) << head;
        // A fatal assertion returns without a value, which a lambda returning a string cannot do,
        // so this is a non-fatal one.
        EXPECT_EQ(truncate(path.c_str(), size), 0);
        return path;
    };
    const std::string text = sparse("text.png", "Not a picture at all, only text.\n", off_t{1} << 30);
    // A picture of 16384 by 16384 as far as its header goes.
    const std::string huge =
        sparse("huge.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0", 24), off_t{100} << 20);
    // The limit is set in the child so that the test process keeps its own. It leaves 16 MiB above
    // present use, less than either file's size (1 GiB and 100 MiB), so reading a whole file into
    // memory would fail and change the message.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            long pages = 0;
            if (FILE *f = std::fopen("/proc/self/statm", "r")) {
                // The first number in statm is the whole virtual size in pages, the same measure
                // that RLIMIT_AS limits. If it cannot be read, the limit becomes 16 MiB in all,
                // which still has no room for the files.
                if (std::fscanf(f, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(f);
            }
            limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (16u << 20);
            setrlimit(RLIMIT_AS, &limit);
            std::fprintf(stderr, "%s; %s\n", decode_png(text.c_str()).error.c_str(),
                         decode_png(huge.c_str()).error.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "not a PNG file; image of 16384 by 16384 pixels is larger than 4096 by 4096\n");
    // The parent removes the files once the child has ended, and before the directory that holds
    // them.
    unlink(text.c_str());
    unlink(huge.c_str());
    rmdir(dir);
#endif
}

// Files of /proc report a size of 0 and have content: it is read, not taken as empty.
TEST(LogoDecode, FileWhoseSizeReadsZeroIsReadToItsEnd)
{
    // The struct keyword is needed because the function stat hides the type of the same name.
    struct stat st {
    };
    ASSERT_EQ(stat("/proc/self/status", &st), 0);
    // Without a reported size of 0 the next check would prove nothing, so the test stops here.
    ASSERT_EQ(st.st_size, 0);
    // An empty file gets "the file is empty", as bad_empty.png does; this text shows that content
    // was read and its start compared.
    EXPECT_EQ(decode_png("/proc/self/status").error, "not a PNG file");
}

// A 4096 by 4096 image is just within the size limit, so it is refused only when its memory is
// asked for: 67,108,864 bytes against 16 MiB of room. The failure must come back as an error text,
// since an exception leaving the child's code would fail the test; the child also exits with 1 if
// pixels are present.
TEST(LogoDecode, ScratchMemoryThatCannotBeHad)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's operator new ends the process where it would throw";
#endif
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "no child processes to test in";
#else
    // In a child whose address space cannot take the 64 MiB the image needs.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            long pages = 0;
            if (FILE *f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(f);
            }
            limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (16u << 20);
            setrlimit(RLIMIT_AS, &limit);
            const DecodedImage img = decode_png(fixture("big_blank_4096.png").c_str());
            std::fprintf(stderr, "error: %s\n", img.error.c_str());
            std::exit(img.pixels ? 1 : 0);
        },
        testing::ExitedWithCode(0), "error: not enough memory to decode it");
#endif
}

TEST(LogoTextureSize, FitsTheRenderersLargestSide)
{
    // A side equal to the limit fits, and an empty string means there is no problem. Below, each
    // side in turn is one too large, so testing only the width or the area would fail.
    EXPECT_EQ(texture_size_problem(4096, 4096, 4096), "");
    EXPECT_EQ(texture_size_problem(1, 1, 4096), "");
    EXPECT_EQ(texture_size_problem(4097, 16, 4096),
              "image of 4097 by 16 pixels is larger than this renderer's textures (4096 by 4096)");
    EXPECT_EQ(texture_size_problem(16, 4097, 4096),
              "image of 16 by 4097 pixels is larger than this renderer's textures (4096 by 4096)");
}

TEST(LogoDecode, RgbaBytesForAnUploadInRedGreenBlueAlphaOrder)
{
    DecodedImage img;
    img.width = 2;
    img.height = 1;
    img.pixels = std::make_unique<uint32_t[]>(2);
    // The colours stay premultiplied: red remains 0x40 at alpha 0x80 and is not divided back. On a
    // little-endian machine the word lies in memory as 10 20 40 80, so a plain copy would give the
    // wrong order.
    img.pixels[0] = 0x80402010u; // alpha 0x80, red 0x40, green 0x20, blue 0x10
    img.pixels[1] = 0xff000000u;
    const std::vector<unsigned char> want = {0x40, 0x20, 0x10, 0x80, 0, 0, 0, 0xff};
    EXPECT_EQ(rgba_bytes(img), want);
    // An image without pixels gives no bytes, and its null pointer must not be read.
    EXPECT_TRUE(rgba_bytes(DecodedImage{}).empty());
}
