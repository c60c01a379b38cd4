// The bounds-checked fills, copies and append: result codes with the
// destination's content afterwards, guard bytes around every destination, the
// variants' inline paths against the platform routines, and overlap.
// These tests also build 32-bit against the bounds-checked routines alone,
// without liblog or the host stand-in: that link shows the routines never log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/BoundsCheckedCCheck.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/support/RowName.h"

namespace {

using namespace std::string_view_literals;
using test_support::GuardedBuffer;

using FillFn = int (*)(void*, size_t, int, size_t);
using CopyFn = int (*)(void*, size_t, const void*, size_t);

// One routine under test. The OptTc variants have no upper bound on destSize
// in their fast path.
template <typename Fn>
struct Routine {
    const char* name;
    Fn fn;
    // Picks the expected column in OutcomeFor: true reads `bounded`, false reads `unbounded`.
    bool boundsDestSize;
};

// The case table and the sweep both run every entry, so a routine added here has to meet each
// row's outcome in its column as well as the byte-for-byte sweep.
constexpr Routine<FillFn> kFills[] = {
    {"memset_s", memset_s, true},
    {"memset_sOptAsm", memset_sOptAsm, true},
    {"memset_sOptTc", memset_sOptTc, false},
};

constexpr Routine<CopyFn> kCopies[] = {
    {"memcpy_s", memcpy_s, true},
    {"memcpy_sOptAsm", memcpy_sOptAsm, true},
    {"memcpy_sOptTc", memcpy_sOptTc, false},
};

// What a routine leaves in the destination.
enum class Effect {
    kUntouched,  // every byte unchanged
    kCount,      // the first count bytes written, the rest unchanged
    kReset,      // all destSize bytes reset (fill byte or zero)
};

// Code and effect are stated together because the same code family comes with different effects:
// SEC_ERANGE leaves the destination as it was, SEC_ERANGE_RESET overwrites all of it.
struct Outcome {
    int code;
    Effect effect;
};

// The smallest size the bounded routines refuse. The cast comes before the addition so that the
// sum is computed in size_t, whatever type the macro has.
constexpr size_t kAboveLimit = size_t{SEC_MAX_DEST_LEN} + 1;
constexpr size_t kSizeMax = SIZE_MAX;
// Destination sizes above this are claimed, not allocated; such rows write at
// most count bytes, and count stays within it.
constexpr size_t kAllocatedMax = 64;

// The outcome a routine gives for a row of a table with both columns.
template <typename Fn, typename Row>
Outcome OutcomeFor(const Routine<Fn>& routine, const Row& row)
{
    // The columns differ just where destSize is above the limit and the other arguments are valid:
    // SizeMax with count 4 is SEC_ERANGE for memset_s and a plain fill of 4 bytes for
    // memset_sOptTc.
    return routine.boundsDestSize ? row.bounded : row.unbounded;
}

// The smaller of destSize and 64. A size of 16 is allocated exactly, so the guard bytes start
// right behind the destination; SIZE_MAX gets 64 real bytes, enough for the 4 that its row writes.
size_t AllocatedSize(size_t destSize)
{
    return destSize < kAllocatedMax ? destSize : kAllocatedMax;
}

// ---------------------------------------------------------------- fills

// Only the low byte of c is written: 0x1AB fills with 0xAB.
constexpr int kFillValue = 0x1AB;
// Has to stay the low byte of kFillValue: the test builds its expected bytes from this constant
// but passes kFillValue to the routine.
constexpr unsigned char kFillByte = 0xAB;

struct FillCase {
    const char* name;
    bool nullDest;
    // The size claimed to the routine, which can be far larger than the buffer behind it.
    size_t destSize;
    size_t count;
    Outcome bounded;    // memset_s, memset_sOptAsm
    Outcome unbounded;  // memset_sOptTc
};

constexpr Outcome kFillOk{SEC_OK, Effect::kCount};
constexpr Outcome kNothingOk{SEC_OK, Effect::kUntouched};
constexpr Outcome kRange{SEC_ERANGE, Effect::kUntouched};
constexpr Outcome kInval{SEC_EINVAL, Effect::kUntouched};
// A reset covers destSize bytes, not count: with size 8 and count 9 a fill leaves 8 bytes of 0xAB.
// The copy tables share this constant, and there the 8 bytes would be zero.
constexpr Outcome kRangeReset{SEC_ERANGE_RESET, Effect::kReset};

// Rows with two faults pin the order of the checks. A null destination of size 0 gives SEC_ERANGE,
// so the size is judged before the pointer; a null destination with count 9 over size 8 gives
// SEC_EINVAL, so the pointer is judged before the count. In SizeAndCountAboveLimit even
// memset_sOptTc refuses without a reset, which matters because a reset of that claimed size would
// run far past the 64 allocated bytes.
constexpr FillCase kFillCases[] = {
    // name                        null   destSize     count        bounded      unbounded
    // clang-format off
    {"FillsPart",                  false, 16,          5,           kFillOk,     kFillOk},
    {"FillsWhole",                 false, 16,          16,          kFillOk,     kFillOk},
    {"ZeroCount",                  false, 16,          0,           kNothingOk,  kNothingOk},
    {"ZeroSizeZeroCount",          false, 0,           0,           kNothingOk,  kNothingOk},
    {"ZeroSizeWithCount",          false, 0,           1,           kRange,      kRange},
    {"CountAboveSize",             false, 8,           9,           kRangeReset, kRangeReset},
    {"CountFarAboveSize",          false, 8,           kSizeMax,    kRangeReset, kRangeReset},
    {"NullDest",                   true,  8,           4,           kInval,      kInval},
    {"NullDestCountAboveSize",     true,  8,           9,           kInval,      kInval},
    {"NullDestZeroSize",           true,  0,           0,           kRange,      kRange},
    {"NullDestSizeAboveLimit",     true,  kAboveLimit, 4,           kRange,      kRange},
    {"SizeAtLimit",                false, SEC_MAX_DEST_LEN, 4,      kFillOk,     kFillOk},
    {"SizeAboveLimit",             false, kAboveLimit, 4,           kRange,      kFillOk},
    {"SizeMax",                    false, kSizeMax,    4,           kRange,      kFillOk},
    {"SizeAndCountAboveLimit",     false, kAboveLimit, kAboveLimit + 1, kRange,  kRange},
    // clang-format on
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter; without it a
// failure would show the row as raw bytes.
void PrintTo(const FillCase& row, std::ostream* os)
{
    *os << row.name;
}

class FillCaseTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillCaseTest, ReturnsCodeAndLeavesDestination)
{
    const FillCase& row = GetParam();
    // Each routine gets a buffer of its own, so what one leaves behind can't hide or cause a
    // failure in the next.
    for (const auto& routine : kFills) {
        SCOPED_TRACE(routine.name);
        GuardedBuffer buffer(AllocatedSize(row.destSize));
        // The snapshot includes the guard bytes. Applying the expected change to it and comparing
        // everything afterwards also catches writes before or behind the destination.
        std::vector<unsigned char> expected = buffer.Bytes();
        const Outcome outcome = OutcomeFor(routine, row);
        // FillsPart gives 5 (count), CountAboveSize gives 8 (destSize, not its count of 9), and an
        // untouched row gives 0, which turns the memset below into a no-op.
        const size_t written = outcome.effect == Effect::kCount   ? row.count
                               : outcome.effect == Effect::kReset ? row.destSize
                                                                  : 0;
        // Bytes() starts with the leading guard, so the destination's first byte sits at index
        // kGuardSize.
        std::memset(expected.data() + GuardedBuffer::kGuardSize, kFillByte, written);

        // For a null destination the buffer is still compared, and has to come back unchanged.
        void* dest = row.nullDest ? nullptr : buffer.Data();
        EXPECT_EQ(routine.fn(dest, row.destSize, kFillValue, row.count), outcome.code);
        EXPECT_EQ(buffer.Bytes(), expected);
    }
}

// The last argument supplies the instance names; gtest accepts letters, digits and underscores in
// them and wants each name once per suite, so row names must stay unique.
INSTANTIATE_TEST_SUITE_P(Fills, FillCaseTest, testing::ValuesIn(kFillCases), test_support::RowName());

// ---------------------------------------------------------------- copies

enum class Source { kSeparate, kNull, kDest };

struct CopyCase {
    const char* name;
    bool nullDest;
    // kDest passes the destination pointer itself as the source, the one overlapping case that is
    // accepted; other overlaps are in the OverlapTest rows.
    Source source;
    size_t destSize;
    size_t count;
    Outcome bounded;    // memcpy_s, memcpy_sOptAsm
    Outcome unbounded;  // memcpy_sOptTc
};

constexpr Outcome kCopyOk{SEC_OK, Effect::kCount};
// A null source clears the whole destination, even with count 0, provided that the destination is
// not null and its size is within the limit.
constexpr Outcome kInvalReset{SEC_EINVAL_RESET, Effect::kReset};

// Copies differ from fills at size 0, where even count 0 is SEC_ERANGE. A null source is reported
// ahead of a count above the size, and that count ahead of the self-copy shortcut: copying 17
// bytes onto itself in 16 still resets. Above the limit memcpy_sOptTc copies valid input, but a
// null pointer gives SEC_ERANGE with nothing written, so the claimed size is never cleared.
constexpr CopyCase kCopyCases[] = {
    // name                        null   source             destSize     count  bounded      unbounded
    // clang-format off
    {"CopiesPart",                 false, Source::kSeparate, 16,          5,     kCopyOk,     kCopyOk},
    {"CopiesWhole",                false, Source::kSeparate, 16,          16,    kCopyOk,     kCopyOk},
    {"ZeroCount",                  false, Source::kSeparate, 16,          0,     kNothingOk,  kNothingOk},
    {"ZeroSizeZeroCount",          false, Source::kSeparate, 0,           0,     kRange,      kRange},
    {"ZeroSizeWithCount",          false, Source::kSeparate, 0,           4,     kRange,      kRange},
    {"SelfCopy",                   false, Source::kDest,     16,          8,     kNothingOk,  kNothingOk},
    {"SelfCopyCountAboveSize",     false, Source::kDest,     16,          17,    kRangeReset, kRangeReset},
    {"NullSource",                 false, Source::kNull,     16,          4,     kInvalReset, kInvalReset},
    {"NullSourceZeroCount",        false, Source::kNull,     16,          0,     kInvalReset, kInvalReset},
    {"NullSourceCountAboveSize",   false, Source::kNull,     16,          17,    kInvalReset, kInvalReset},
    {"NullDest",                   true,  Source::kSeparate, 16,          4,     kInval,      kInval},
    {"NullDestNullSource",         true,  Source::kNull,     16,          4,     kInval,      kInval},
    {"NullDestZeroSize",           true,  Source::kNull,     0,           4,     kRange,      kRange},
    {"CountAboveSize",             false, Source::kSeparate, 16,          17,    kRangeReset, kRangeReset},
    {"SizeAtLimit",                false, Source::kSeparate, SEC_MAX_DEST_LEN, 4, kCopyOk,    kCopyOk},
    {"SizeAboveLimit",             false, Source::kSeparate, kAboveLimit, 4,     kRange,      kCopyOk},
    {"SizeMax",                    false, Source::kSeparate, kSizeMax,    4,     kRange,      kCopyOk},
    {"SizeAboveLimitNullSource",   false, Source::kNull,     kAboveLimit, 4,     kRange,      kRange},
    {"SizeAboveLimitNullDest",     true,  Source::kSeparate, kAboveLimit, 4,     kRange,      kRange},
    // clang-format on
};

void PrintTo(const CopyCase& row, std::ostream* os)
{
    *os << row.name;
}

class CopyCaseTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyCaseTest, ReturnsCodeAndLeavesDestination)
{
    const CopyCase& row = GetParam();
    for (const auto& routine : kCopies) {
        SCOPED_TRACE(routine.name);
        GuardedBuffer buffer(AllocatedSize(row.destSize));
        // Always 64 bytes, whatever the row claims, so the largest count in the table, 17, can be
        // read without leaving the buffer.
        GuardedBuffer sourceBuffer(kAllocatedMax);
        // A non-zero pattern keeps copied bytes distinct from the zeros of a reset.
        std::memset(sourceBuffer.Data(), 0x5A, sourceBuffer.Size());
        const std::vector<unsigned char> sourceBefore = sourceBuffer.Bytes();

        std::vector<unsigned char> expected = buffer.Bytes();
        const Outcome outcome = OutcomeFor(routine, row);
        unsigned char* expectedDest = expected.data() + GuardedBuffer::kGuardSize;
        // Reading the expected bytes from sourceBuffer is right because every row with a kCount
        // outcome uses Source::kSeparate. An untouched outcome takes neither branch and leaves the
        // snapshot as it is.
        if (outcome.effect == Effect::kCount) {
            std::memcpy(expectedDest, sourceBuffer.Data(), row.count);
        } else if (outcome.effect == Effect::kReset) {
            // Resets destSize bytes of `expected`, which holds at most 64 destination bytes, so a
            // row with a reset outcome must keep destSize within kAllocatedMax. The present ones
            // use 16.
            std::memset(expectedDest, 0, row.destSize);
        }

        void* dest = row.nullDest ? nullptr : buffer.Data();
        // kDest takes `dest` after the null choice above, so a row combining it with nullDest
        // would pass two null pointers.
        const void* src = row.source == Source::kSeparate ? sourceBuffer.Data()
                          : row.source == Source::kDest   ? dest
                                                          : nullptr;
        EXPECT_EQ(routine.fn(dest, row.destSize, src, row.count), outcome.code);
        EXPECT_EQ(buffer.Bytes(), expected);
        // The source must survive every outcome, the resets included.
        EXPECT_EQ(sourceBuffer.Bytes(), sourceBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, CopyCaseTest, testing::ValuesIn(kCopyCases), test_support::RowName());

// Source and destination in one buffer, the destination 16 bytes in; a source
// that ends where the destination starts, or starts where the copied bytes
// end, only touches it.
struct OverlapCase {
    const char* name;
    ptrdiff_t sourceOffset;  // from the destination
    size_t count;
    // One column is enough here: the destination size is always 16, far from the limit, so all
    // three routines have to agree.
    Outcome outcome;
};

// Also used as the room behind the destination. Offsets from -16 to 16 with 16 bytes therefore
// stay inside the buffer; larger ones would reach into the guard bytes.
constexpr size_t kOverlapDestOffset = 16;
constexpr size_t kOverlapDestSize = 16;
constexpr Outcome kOverlapReset{SEC_EOVERLAP_RESET, Effect::kReset};

// Two ranges of count bytes overlap when the distance between their starts is less than count:
// distance 4 with count 4 touches, with count 5 shares one byte. In the last row 17 bytes at
// distance 4 overlap too, yet the result is the range code, so the count is checked before the
// overlap.
constexpr OverlapCase kOverlapCases[] = {
    // name                          offset  count  outcome
    // clang-format off
    {"SourceAfterTouches",           4,      4,     kCopyOk},
    {"SourceAfterOverlapsByOne",     4,      5,     kOverlapReset},
    {"SourceBeforeTouches",          -4,     4,     kCopyOk},
    {"SourceBeforeOverlapsByOne",    -4,     5,     kOverlapReset},
    {"SourceOneByteAfter",           1,      2,     kOverlapReset},
    {"SourceOneByteBefore",          -1,     2,     kOverlapReset},
    {"SourceAfterWholeSizeTouches",  16,     16,    kCopyOk},
    {"SourceBeforeWholeSizeTouches", -16,    16,    kCopyOk},
    {"SourceAfterCountAboveSize",    4,      17,    kRangeReset},
    // clang-format on
};

void PrintTo(const OverlapCase& row, std::ostream* os)
{
    *os << row.name;
}

class OverlapTest : public testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, OverlapResetsTouchingCopies)
{
    const OverlapCase& row = GetParam();
    for (const auto& routine : kCopies) {
        SCOPED_TRACE(routine.name);
        // 16 + 16 + 16 = 48 bytes, with the destination at 16 to 31. A source at offset -16 fills
        // 0 to 15, and one at offset 16 fills 32 to 47.
        GuardedBuffer buffer(kOverlapDestOffset + kOverlapDestSize + kOverlapDestOffset);
        unsigned char* dest = buffer.Data() + kOverlapDestOffset;
        const unsigned char* src = dest + row.sourceOffset;

        std::vector<unsigned char> expected = buffer.Bytes();
        unsigned char* expectedDest = expected.data() + buffer.IndexOf(dest);
        // The source bytes come from the snapshot, before anything is changed in it. Accepted rows
        // at most touch, so this memcpy has no overlap of its own.
        if (row.outcome.effect == Effect::kCount) {
            std::memcpy(expectedDest, expected.data() + buffer.IndexOf(src), row.count);
        } else {
            // Every row that is not kCount is a reset, so this branch doesn't look further; a row
            // expecting an untouched destination would need a branch of its own. The zeros also
            // wipe any source bytes lying inside the destination.
            std::memset(expectedDest, 0, kOverlapDestSize);
        }

        EXPECT_EQ(routine.fn(dest, kOverlapDestSize, src, row.count), row.outcome.code);
        EXPECT_EQ(buffer.Bytes(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, OverlapTest, testing::ValuesIn(kOverlapCases), test_support::RowName());

// ------------------------------------------- small sizes against the platform

// Every count of the variants' inline paths and past them, at every alignment.
constexpr size_t kSweepMaxCount = 65;
// Offsets 0 to 7 are added to the buffer's start, which reaches every position modulo 8 wherever
// that start lies.
constexpr size_t kSweepAlignments = 8;
// Room past the largest count, inside destSize, that must stay as it was.
constexpr size_t kSweepSlack = 8;
// Values outside 0 to 255 show that just the low byte counts: -1 and 0x1FF both fill with 0xFF,
// and 0x100 fills with 0x00.
constexpr int kSweepFillValues[] = {0, 255, 0x5A, -1, 0x100, 0x1FF};

// Counts start at 1 because the ZeroCount rows of the case table cover 0. The platform's memset on
// the snapshot is the reference for each combination.
TEST(FillSweep, MatchesPlatformMemsetAtEveryCountAndAlignment)
{
    for (const auto& routine : kFills) {
        for (int value : kSweepFillValues) {
            for (size_t align = 0; align < kSweepAlignments; ++align) {
                for (size_t count = 1; count <= kSweepMaxCount; ++count) {
                    SCOPED_TRACE(std::string(routine.name) + " value " + std::to_string(value) + " alignment " +
                                 std::to_string(align) + " count " + std::to_string(count));
                    // 8 + 65 + 8 = 81 bytes. At the worst alignment, 7, a count of 65 ends at byte
                    // 72 and leaves 9 bytes inside destSize that must not change.
                    GuardedBuffer buffer(kSweepAlignments + kSweepMaxCount + kSweepSlack);
                    unsigned char* dest = buffer.Data() + align;
                    const size_t destSize = buffer.Size() - align;
                    std::vector<unsigned char> expected = buffer.Bytes();
                    std::memset(expected.data() + buffer.IndexOf(dest), value, count);

                    // ASSERT rather than EXPECT: one broken path could otherwise fail in thousands
                    // of combinations (3 routines x 6 values x 8 alignments x 65 counts = 9360).
                    // The trace above names the first one.
                    ASSERT_EQ(routine.fn(dest, destSize, value, count), SEC_OK);
                    ASSERT_EQ(buffer.Bytes(), expected);
                }
            }
        }
    }
}

TEST(CopySweep, MatchesPlatformMemcpyAtEveryCountAndAlignment)
{
    for (const auto& routine : kCopies) {
        for (size_t destAlign = 0; destAlign < kSweepAlignments; ++destAlign) {
            // Source and destination are shifted independently, so pairs with equal and with
            // different alignment are both covered, 64 for each count.
            for (size_t srcAlign = 0; srcAlign < kSweepAlignments; ++srcAlign) {
                for (size_t count = 1; count <= kSweepMaxCount; ++count) {
                    SCOPED_TRACE(std::string(routine.name) + " dest alignment " + std::to_string(destAlign) +
                                 " source alignment " + std::to_string(srcAlign) + " count " + std::to_string(count));
                    GuardedBuffer buffer(kSweepAlignments + kSweepMaxCount + kSweepSlack);
                    // 73 bytes hold the largest read, which ends at 7 + 65 = 72. No slack is
                    // needed since the source is not written.
                    GuardedBuffer source(kSweepAlignments + kSweepMaxCount);
                    for (size_t i = 0; i < source.Size(); ++i) {
                        // The values run from 1 to 73 without repeating, so a byte taken from the
                        // wrong position shows up as a wrong value.
                        source.Data()[i] = static_cast<unsigned char>(i + 1);
                    }
                    unsigned char* dest = buffer.Data() + destAlign;
                    const unsigned char* src = source.Data() + srcAlign;
                    const size_t destSize = buffer.Size() - destAlign;
                    std::vector<unsigned char> expected = buffer.Bytes();
                    std::memcpy(expected.data() + buffer.IndexOf(dest), src, count);

                    ASSERT_EQ(routine.fn(dest, destSize, src, count), SEC_OK);
                    ASSERT_EQ(buffer.Bytes(), expected);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- append

// The destination lives kAppendDestOffset bytes into a region whose start is
// set by the row, so a source can lie before, inside or after it.
enum class AppendSource { kText, kNull, kRegion };

struct AppendCase {
    const char* name;
    // The sv suffix keeps embedded zero bytes in the length; a plain C string would end at the
    // first one. The eight characters in front are the bytes before the destination.
    std::string_view region;  // initial bytes from the region's start
    bool nullDest;
    // Counted from the destination, not from the region's start.
    size_t destSize;
    AppendSource source;
    std::string_view text;   // kText: the separate source, terminated
    ptrdiff_t sourceOffset;  // kRegion: from the destination
    int code;
    // Covers just the bytes listed; whatever follows them must equal the initial region, since the
    // test lays this over a snapshot.
    std::string_view result;  // bytes the destination starts with afterwards
};

// Has to match the eight characters that open each region literal below; changing one without the
// other shifts every destination text.
constexpr size_t kAppendDestOffset = 8;
constexpr size_t kAppendRegionSize = 40;

// The result needs both lengths plus a terminator: "xy" and "abc" take 6 bytes, so size 6 fits and
// size 5 resets. A reset here writes a zero into the first byte alone, hence "\0y\0", unlike the
// memory routines, which overwrite the whole destination. The overlap range includes the new
// terminator: appending "xy" to "ab" writes up to index 4, so a source at offset 4 collides and
// one at offset 5 touches. For a source ahead of the destination its own terminator counts as
// well, which separates offset -4 from -3.
constexpr AppendCase kAppendCases[] = {
    // clang-format off
    // name                            region                      null   size  source                 text         off  code               result
    {"Appends",                        "........xy\0"sv,          false, 6,    AppendSource::kText,   "abc\0"sv,   0,   SEC_OK,            "xyabc\0"sv},
    {"ResultOneByteTooLong",           "........xy\0"sv,          false, 5,    AppendSource::kText,   "abc\0"sv,   0,   SEC_ERANGE_RESET,  "\0y\0"sv},
    {"EmptySource",                    "........xy\0"sv,          false, 3,    AppendSource::kText,   "\0"sv,      0,   SEC_OK,            "xy\0"sv},
    {"EmptyDestination",               "........\0"sv,            false, 4,    AppendSource::kText,   "abc\0"sv,   0,   SEC_OK,            "abc\0"sv},
    {"EmptyDestinationTooSmall",       "........\0"sv,            false, 3,    AppendSource::kText,   "abc\0"sv,   0,   SEC_ERANGE_RESET,  "\0"sv},
    {"SourceLongerThanRoom",           "........xy\0"sv,          false, 6,    AppendSource::kText,   "abcdefgh\0"sv, 0, SEC_ERANGE_RESET,  "\0y\0"sv},
    {"UnterminatedDestination",        "........abcdefgh"sv,      false, 8,    AppendSource::kText,   "z\0"sv,     0,   SEC_EINVAL_RESET,  "\0bcdefgh"sv},
    {"UnterminatedEmptySource",        "........abcdefgh"sv,      false, 8,    AppendSource::kText,   "\0"sv,      0,   SEC_EINVAL_RESET,  "\0bcdefgh"sv},
    {"NullSource",                     "........xy\0"sv,          false, 8,    AppendSource::kNull,   ""sv,        0,   SEC_EINVAL_RESET,  "\0y\0"sv},
    {"NullDestination",                "........xy\0"sv,          true,  8,    AppendSource::kText,   "abc\0"sv,   0,   SEC_EINVAL,        "xy\0"sv},
    {"NullDestinationZeroSize",        "........xy\0"sv,          true,  0,    AppendSource::kText,   "abc\0"sv,   0,   SEC_ERANGE,        "xy\0"sv},
    {"ZeroSize",                       "........xy\0"sv,          false, 0,    AppendSource::kText,   "abc\0"sv,   0,   SEC_ERANGE,        "xy\0"sv},
    {"SizeAboveLimit",                 "........xy\0"sv,          false, kAboveLimit, AppendSource::kText, "abc\0"sv, 0, SEC_ERANGE,        "xy\0"sv},
    {"SourceIsDestination",            "........abc\0"sv,         false, 8,    AppendSource::kRegion, ""sv,        0,   SEC_ERANGE_RESET,  "\0bc\0"sv},
    {"SourceInsideText",               "........abc\0"sv,         false, 8,    AppendSource::kRegion, ""sv,        1,   SEC_EOVERLAP_RESET, "\0bc\0"sv},
    {"SourceWhereTerminatorGoes",      "........ab\0\0xy\0"sv,    false, 8,    AppendSource::kRegion, ""sv,        4,   SEC_EOVERLAP_RESET, "\0b\0\0xy\0"sv},
    {"SourceTouchesTerminator",        "........ab\0\0\0xy\0"sv,  false, 8,    AppendSource::kRegion, ""sv,        5,   SEC_OK,            "abxy\0xy\0"sv},
    {"SourceBeforeTouches",            "....wxy\0ab\0"sv,         false, 8,    AppendSource::kRegion, ""sv,        -4,  SEC_OK,            "abwxy\0"sv},
    {"SourceTerminatorIsDestination",  ".....wxy\0b\0"sv,         false, 8,    AppendSource::kRegion, ""sv,        -3,  SEC_EOVERLAP_RESET, "\0b\0"sv},
    {"UnterminatedSourceRightAfter",   "........abcdefghz\0"sv,   false, 8,    AppendSource::kRegion, ""sv,        8,   SEC_EINVAL_RESET,  "\0bcdefghz\0"sv},
    {"UnterminatedSourceInside",       "........abcdefgh\0"sv,    false, 8,    AppendSource::kRegion, ""sv,        4,   SEC_EOVERLAP_RESET, "\0bcdefgh\0"sv},
    // clang-format on
};

void PrintTo(const AppendCase& row, std::ostream* os)
{
    *os << row.name;
}

class AppendTest : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendTest, ReturnsCodeAndLeavesDestination)
{
    const AppendCase& row = GetParam();
    GuardedBuffer region(kAppendRegionSize);
    // Copies by length because the literals contain zero bytes. The rest of the region keeps the
    // buffer's initial content, which the snapshot below records.
    std::memcpy(region.Data(), row.region.data(), row.region.size());
    GuardedBuffer text(kAllocatedMax);
    std::memcpy(text.Data(), row.text.data(), row.text.size());
    const std::vector<unsigned char> textBefore = text.Bytes();

    char* dest = region.Chars() + kAppendDestOffset;
    std::vector<unsigned char> expected = region.Bytes();
    // Taken after the region was filled, the snapshot also holds the eight bytes before the
    // destination and any source text inside the region, so damage to either is caught.
    std::memcpy(expected.data() + region.IndexOf(dest), row.result.data(), row.result.size());

    // The offset counts from the real destination even when the row passes a null one, and a
    // negative offset points into the eight bytes in front of it.
    const char* src = row.source == AppendSource::kText     ? text.Chars()
                      : row.source == AppendSource::kRegion ? dest + row.sourceOffset
                                                            : nullptr;
    EXPECT_EQ(strcat_s(row.nullDest ? nullptr : dest, row.destSize, src), row.code);
    EXPECT_EQ(region.Bytes(), expected);
    // Stays true for rows that don't use this buffer; for kText rows it shows that the separate
    // source was read and not changed.
    EXPECT_EQ(text.Bytes(), textBefore);
}

INSTANTIATE_TEST_SUITE_P(Append, AppendTest, testing::ValuesIn(kAppendCases), test_support::RowName());

// ---------------------------------------------------------------- version

TEST(Version, ReportsTextAndNumber)
{
    // Starts at 0 so that the value checked below can only have been stored by the call.
    unsigned short number = 0;
    EXPECT_STREQ(GetZrSecureCVersion(&number), "Taviq Secure C V100R001C01SPC009B003");
    EXPECT_EQ(number, 0x0509);
    // A null pointer is accepted for the number, and the text is the same as with one.
    EXPECT_STREQ(GetZrSecureCVersion(nullptr), "Taviq Secure C V100R001C01SPC009B003");
}

// ---------------------------------------------------------------- C callers

TEST(CHeader, RoutinesCallableFromC)
{
    // The C side reports through its return value, and the test passes only if that is 0.
    EXPECT_EQ(BoundsCheckedCCheck(), 0);
}

}  // namespace
