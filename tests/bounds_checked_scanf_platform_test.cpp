// sscanf_s beside the platform's sscanf where the C standard fixes the result
// (in-range integers, words), from many threads at once, and on a text longer
// than the accepted limit.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/Lcg.h"

namespace {

constexpr unsigned char kGuard = 0xA5;

using test_support::Lcg;

// ---- integers ----

struct IntegerRange {
    const char* format;
    unsigned base;
    const char* prefix;  // spelled before the digits
    bool isSigned;
    size_t bits;  // of the target
};

constexpr IntegerRange kIntegerRanges[] = {
    // clang-format off
    {"%d", 10, "", true, 32},    {"%i", 10, "", true, 32},      {"%i", 16, "0x", true, 32},
    {"%i", 8, "0", true, 32},    {"%u", 10, "", false, 32},     {"%x", 16, "", false, 32},
    {"%x", 16, "0x", false, 32}, {"%X", 16, "0X", false, 32},   {"%o", 8, "", false, 32},
    {"%hd", 10, "", true, 16},   {"%hu", 10, "", false, 16},    {"%hx", 16, "", false, 16},
    {"%hhd", 10, "", true, 8},   {"%hhu", 10, "", false, 8},    {"%lld", 10, "", true, 64},
    {"%lli", 16, "0x", true, 64}, {"%llu", 10, "", false, 64},  {"%llx", 16, "0x", false, 64},
    {"%llo", 8, "", false, 64},  {"%ld", 10, "", true, 8 * sizeof(long)},     {"%jd", 10, "", true, 64},
    {"%zu", 10, "", false, 8 * sizeof(size_t)},
    // clang-format on
};

std::string Spell(bool negative, uint64_t magnitude, unsigned base, const char* prefix)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    return std::string(negative ? "-" : "") + prefix + digits;
}

// Magnitudes inside the target's range: its ends, small values and random
// values of every bit length.
std::vector<std::pair<bool, uint64_t>> InRangeValues(const IntegerRange& range, Lcg& random)
{
    const unsigned valueBits = range.isSigned ? range.bits - 1 : range.bits;
    const uint64_t maxMagnitude = valueBits == 64 ? ~uint64_t{0} : (uint64_t{1} << valueBits) - 1;
    std::vector<std::pair<bool, uint64_t>> values = {
        {false, 0}, {false, 1}, {false, maxMagnitude}, {false, maxMagnitude - 1}};
    if (range.isSigned) {
        values.insert(values.end(), {{true, 1}, {true, maxMagnitude}, {true, maxMagnitude + 1}});
    }
    for (int i = 0; i < 200; ++i) {
        const uint64_t magnitude = (random.Next() & maxMagnitude) >> random.Below(valueBits);
        values.emplace_back(range.isSigned && (random.Next() & 1) != 0 && magnitude != 0, magnitude);
    }
    return values;
}

TEST(PlatformSweep, InRangeIntegersMatchThePlatform)
{
    constexpr const char* kLeads[] = {"", " ", "\t\n "};
    constexpr const char* kTails[] = {"", " ", "z", ",7"};
    Lcg random(0x5eed);
    for (const IntegerRange& range : kIntegerRanges) {
        for (const auto& [negative, magnitude] : InRangeValues(range, random)) {
            const std::string text = std::string(kLeads[random.Below(3)]) +
                                     Spell(negative, magnitude, range.base, range.prefix) + kTails[random.Below(4)];
            SCOPED_TRACE(std::string(range.format) + " on \"" + text + "\"");
            uint64_t ours = 0xA5A5A5A5A5A5A5A5ull;
            uint64_t platform = ours;
            int oursCount = -7;
            int platformCount = -7;
            EXPECT_EQ(sscanf_s(text.c_str(), (std::string(range.format) + "%n").c_str(), &ours, &oursCount),
                      std::sscanf(text.c_str(), (std::string(range.format) + "%n").c_str(), &platform, &platformCount));
            EXPECT_EQ(ours, platform);
            EXPECT_EQ(oursCount, platformCount);
        }
    }
}

TEST(PlatformSweep, SeveralIntegerFieldsMatchThePlatform)
{
    Lcg random(0xf1e1d);
    for (int i = 0; i < 300; ++i) {
        std::string text;
        for (int field = 0; field < 4; ++field) {
            text += (random.Next() & 1) ? " " : "  ";
            text += std::to_string(static_cast<int32_t>(random.Next()) >> random.Below(31));
        }
        SCOPED_TRACE(text);
        int ours[4] = {-1, -1, -1, -1};
        int platform[4] = {-1, -1, -1, -1};
        EXPECT_EQ(sscanf_s(text.c_str(), "%d %d %d %d", &ours[0], &ours[1], &ours[2], &ours[3]),
                  std::sscanf(text.c_str(), "%d %d %d %d", &platform[0], &platform[1], &platform[2], &platform[3]));
        EXPECT_EQ(std::memcmp(ours, platform, sizeof ours), 0);
    }
}

// ---- words ----

constexpr size_t kWordDest = 64;

// Formats with up to two text destinations.
constexpr const char* kWordFormats[] = {
    "%s", "%15s", "%3s%s", "%s %s", "%[a-z]", "%[^,],%s", "%[a-z-]%c", "%c%c", "%2c", "%[^ \t]",
};

std::string RandomWords(Lcg& random)
{
    constexpr char kAlphabet[] = "abcxyz-,. \t\n";
    std::string text;
    const size_t length = 1 + random.Below(30);
    for (size_t i = 0; i < length; ++i) {
        text += kAlphabet[random.Below(sizeof kAlphabet - 1)];
    }
    return text;
}

// Scans text with format into two guarded text destinations through both
// routines and expects the same result and the same bytes.
void ExpectWordsMatchThePlatform(const std::string& text, const char* format)
{
    unsigned char ours[2][kWordDest];
    unsigned char platform[2][kWordDest];
    std::memset(ours, kGuard, sizeof ours);
    std::memset(platform, kGuard, sizeof platform);
    const int oursResult = sscanf_s(text.c_str(), format, ours[0], unsigned{kWordDest}, ours[1], unsigned{kWordDest});
    const int platformResult = std::sscanf(text.c_str(), format, platform[0], platform[1]);
    EXPECT_EQ(oursResult, platformResult);
    EXPECT_EQ(std::memcmp(ours, platform, sizeof ours), 0);
}

TEST(PlatformSweep, WordsMatchThePlatform)
{
    Lcg random(0x7e47);
    for (int i = 0; i < 400; ++i) {
        const std::string text = RandomWords(random);
        for (const char* format : kWordFormats) {
            SCOPED_TRACE(std::string(format) + " on \"" + text + "\"");
            ExpectWordsMatchThePlatform(text, format);
        }
    }
}

// %s passes eight bytes at a time while none is below '!': words of bytes just
// around that limit, the other whitespace bytes and high bytes, long enough to
// span several words, with the width or the text ending inside one.
TEST(PlatformSweep, StringRunsOverEveryByteClassMatchThePlatform)
{
    constexpr char kAlphabet[] = "ab\x01\x08\x0e\x1f!\x7f\x80\xa0\xff \t\n\v\f\r";
    constexpr const char* kFormats[] = {"%s", "%s%s", "%9s%s", "%16s", "%s%n"};
    Lcg random(0x5a4d);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        const size_t length = 1 + random.Below(40);
        for (size_t j = 0; j < length; ++j) {
            // Mostly letters, so that runs of eight without whitespace are common.
            text += random.Below(4) == 0 ? kAlphabet[random.Below(sizeof kAlphabet - 1)] : 'a';
        }
        for (const char* format : kFormats) {
            SCOPED_TRACE(std::string(format) + " on a text of " + std::to_string(text.size()) + " bytes, case " +
                         std::to_string(i));
            ExpectWordsMatchThePlatform(text, format);
        }
    }
}

// A scan-set run past its first 32 bytes goes on eight bytes of a word at a
// time: runs of up to 60 members with a non-member (or the end of the text, or
// the width) anywhere among them, inverted sets and high bytes.
TEST(PlatformSweep, SetRunsAcrossWordsMatchThePlatform)
{
    constexpr char kAlphabet[] = ",A \x80\xff";
    constexpr const char* kFormats[] = {"%[a-z]", "%[^,]", "%37[a-z]", "%[a-z]%c", "%[^\x80]", "%[a-z\xff]"};
    Lcg random(0x5e75);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        const size_t length = 1 + random.Below(60);
        for (size_t j = 0; j < length; ++j) {
            text += random.Below(24) == 0 ? kAlphabet[random.Below(sizeof kAlphabet - 1)]
                                          : static_cast<char>('a' + random.Below(26));
        }
        for (const char* format : kFormats) {
            SCOPED_TRACE(std::string(format) + " on a text of " + std::to_string(text.size()) + " bytes, case " +
                         std::to_string(i));
            ExpectWordsMatchThePlatform(text, format);
        }
    }
}

// ---- threads ----

// Every kind of field, the heap-grown floating text and wide characters, from
// eight threads at once: all state stays in each call.
TEST(Concurrency, EightThreadsScanAtOnce)
{
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    const std::string longFloat = "0." + std::string(1000, '5');
    const double longValue = std::strtod(longFloat.c_str(), nullptr);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const int expected = t * 100000 + i;
                const std::string text =
                    std::to_string(expected) + " word" + std::to_string(t) + " 2.5 \xE2\x82\xAC " + longFloat;
                int number = 0;
                char word[16];
                float small = 0;
                wchar_t wide[2];
                double big = 0;
                const int result =
                    sscanf_s(text.c_str(), "%d %s %f %lc %lf", &number, word, 16u, &small, wide, 2u, &big);
                const std::string expectedWord = "word" + std::to_string(t);
                if (result != 5 || number != expected || expectedWord != word || small != 2.5f ||
                    wide[0] != L'\u20ac' || big != longValue) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(mismatches.load(), 0);
}

// ---- a text beyond the accepted length ----

// A text of 2^31 + 16 MiB 'a' characters and a NUL, made of one 16 MiB block
// mapped again and again, so it costs 16 MiB of memory.
class LongTextTest : public testing::Test {
protected:
    static constexpr size_t kBlock = size_t{16} << 20;
    static constexpr size_t kBlocks = (size_t{SEC_MAX_DEST_LEN} + 1) / kBlock + 1;

    void SetUp() override
    {
        if (sizeof(void*) < 8) {
            return;  // the text does not fit the address space
        }
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_total = kBlocks * kBlock + page;
        const int fd = memfd_create("scan-text", 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kBlock)), 0);
        void* block = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ASSERT_NE(block, MAP_FAILED);
        std::memset(block, 'a', kBlock);
        munmap(block, kBlock);
        void* base = mmap(nullptr, m_total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        ASSERT_NE(base, MAP_FAILED);
        m_base = static_cast<char*>(base);
        for (size_t i = 0; i < kBlocks; ++i) {
            ASSERT_NE(mmap(m_base + i * kBlock, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0), MAP_FAILED);
        }
        // The last page is fresh anonymous memory: zero, the text's terminator.
        ASSERT_NE(mmap(m_base + kBlocks * kBlock, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0),
                  MAP_FAILED);
        close(fd);
    }
    void TearDown() override
    {
        if (m_base != nullptr) {
            munmap(m_base, m_total);
        }
    }

    // A text of exactly length characters.
    const char* TextOfLength(size_t length) const { return m_base + kBlocks * kBlock - length; }

    char* m_base = nullptr;
    size_t m_total = 0;
};

TEST_F(LongTextTest, TextOverLimitIsRefusedAndStringDestinationEmptied)
{
    if (m_base == nullptr) {
        GTEST_SKIP() << "a text over 2 GiB needs a 64-bit address space";
    }
    const char* text = TextOfLength(size_t{SEC_MAX_DEST_LEN} + 1);
    char dest[8];
    std::memset(dest, kGuard, sizeof dest);
    EXPECT_EQ(sscanf_s(text, "%3c", dest, 8u), -1);
    EXPECT_EQ(static_cast<unsigned char>(dest[0]), kGuard);
    EXPECT_EQ(sscanf_s(text, "%3s", dest, 8u), -1);
    EXPECT_EQ(dest[0], '\0');
    EXPECT_EQ(static_cast<unsigned char>(dest[1]), kGuard);
}

TEST_F(LongTextTest, TextAtLimitIsScanned)
{
    if (m_base == nullptr) {
        GTEST_SKIP() << "a text over 2 GiB needs a 64-bit address space";
    }
    char dest[4] = {};
    EXPECT_EQ(sscanf_s(TextOfLength(SEC_MAX_DEST_LEN), "%3c", dest, 3u), 1);
    EXPECT_STREQ(dest, "aaa");
}

}  // namespace
