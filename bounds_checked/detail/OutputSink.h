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

// A string argument's text up to this length is copied with fixed-size moves:
// its lengths run longer than the plain text between conversions.
constexpr size_t kStringCopyLength = 32;

// Copies n bytes, at most kLongest, with fixed-size moves: from 16 bytes on
// (where kLongest allows that many) two overlapping 16-byte ones, below that as
// CopyShort does.
template <size_t kLongest>
inline __attribute__((always_inline)) void CopyMoved(char* to, const char* from, size_t n)
{
    constexpr size_t kWideMove = 16;
    if constexpr (kLongest >= kWideMove) {
        if (n >= kWideMove) {
            memcpy(to, from, kWideMove);
            memcpy(to + n - kWideMove, from + n - kWideMove, kWideMove);
            return;
        }
    }
    CopyShort(to, from, n);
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

    bool PutText(const char* text, size_t length) { return PutCopied<kBlockCopyLength - 1>(text, length); }

    // PutText for a string argument (kStringCopyLength).
    bool PutString(const char* text, size_t length) { return PutCopied<kStringCopyLength>(text, length); }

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
    // Writes what fits of the text: up to kLongestMoved bytes with fixed-size
    // moves (CopyMoved), a longer text through memcpy.
    template <size_t kLongestMoved>
    bool PutCopied(const char* text, size_t length)
    {
        const bool fits = length <= static_cast<size_t>(mRoom);
        const size_t written = fits ? length : static_cast<size_t>(mRoom);
        if (written > kLongestMoved) {
            memcpy(mCursor, text, written);
        } else {
            CopyMoved<kLongestMoved>(mCursor, text, written);
        }
        Advance(static_cast<int>(written));
        return fits;
    }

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
