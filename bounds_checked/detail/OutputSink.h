// The formatted-output engine's writer into the caller's buffer: every byte
// takes one from the room, and a write that finds too little room writes what
// fits and reports the overflow. Short texts and padding runs are copied with a
// few fixed-size moves instead of a call.
#ifndef BOUNDS_CHECKED_DETAIL_OUTPUTSINK_H
#define BOUNDS_CHECKED_DETAIL_OUTPUTSINK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bounds_checked::detail {

// Texts of this length or more are copied as one block, shorter ones with a
// few fixed-size moves; runs of padding up to kShortRun bytes are such moves too.
constexpr size_t kBlockCopyLength = 12;
constexpr size_t kShortRun = 16;
constexpr char kSpaceRun[] = "                ";
constexpr char kZeroRun[] = "0000000000000000";
static_assert(sizeof(kSpaceRun) == kShortRun + 1 && sizeof(kZeroRun) == kShortRun + 1, "one short run each");

// Copies a count below kBlockCopyLength, or up to kShortRun, with two
// overlapping moves of the widest size that fits, reading and writing only the
// count's bytes.
inline __attribute__((always_inline)) void CopyShort(char* to, const char* from, size_t n)
{
    if (n >= 8) {
        memcpy(to, from, 8);
        memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        memcpy(to, from, 4);
        memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        memcpy(to, from, 2);
        memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        to[0] = from[0];
    }
}

// Copies a count below kBlockCopyLength as CopyShort does, and one up to
// kStringCopyLength with two overlapping 16-byte moves.
constexpr size_t kStringCopyLength = 32;

inline __attribute__((always_inline)) void CopyString(char* to, const char* from, size_t n)
{
    if (n >= 16) {
        memcpy(to, from, 16);
        memcpy(to + n - 16, from + n - 16, 16);
    } else {
        CopyShort(to, from, n);
    }
}

// Writes count copies of the byte that run (kShortRun of them) is made of.
inline __attribute__((always_inline)) void Fill(char* to, const char* run, size_t count)
{
    if (count <= kShortRun) {
        CopyShort(to, run, count);
    } else {
        memset(to, run[0], count);
    }
}

// Writes into the caller's buffer. Every byte takes one from the room; a write
// that finds no room left overflows and writes only what fits.
class OutputSink {
public:
    OutputSink(char* buffer, int size) : mCursor(buffer), mRoom(size) {}

    bool Put(char c)
    {
        if (mRoom == 0) {
            return false;
        }
        *mCursor++ = c;
        --mRoom;
        return true;
    }

    bool PutRepeated(const char* run, int64_t count)
    {
        if (count <= 0) {
            return true;
        }
        const bool fits = count <= mRoom;
        const int written = fits ? static_cast<int>(count) : mRoom;
        Fill(mCursor, run, static_cast<size_t>(written));
        Advance(written);
        return fits;
    }

    bool PutText(const char* text, size_t length)
    {
        const bool fits = length <= static_cast<size_t>(mRoom);
        const size_t written = fits ? length : static_cast<size_t>(mRoom);
        if (written >= kBlockCopyLength) {
            memcpy(mCursor, text, written);
        } else {
            CopyShort(mCursor, text, written);
        }
        Advance(static_cast<int>(written));
        return fits;
    }

    // PutText for a string argument, whose lengths run longer than the plain
    // text between conversions: up to kStringCopyLength bytes without a call.
    bool PutString(const char* text, size_t length)
    {
        const bool fits = length <= static_cast<size_t>(mRoom);
        const size_t written = fits ? length : static_cast<size_t>(mRoom);
        if (written > kStringCopyLength) {
            memcpy(mCursor, text, written);
        } else {
            CopyString(mCursor, text, written);
        }
        Advance(static_cast<int>(written));
        return fits;
    }

    bool Fits(int64_t count) const { return count <= mRoom; }

    // Hands out the next count bytes, which Fits has confirmed.
    char* Take(int count)
    {
        char* const at = mCursor;
        Advance(count);
        return at;
    }

    int Room() const { return mRoom; }
    char* Cursor() const { return mCursor; }

private:
    void Advance(int count)
    {
        mCursor += count;
        mRoom -= count;
    }

    char* mCursor;
    int mRoom;
};

}  // namespace bounds_checked::detail

#endif
