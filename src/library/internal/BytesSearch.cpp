// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/BytesSearch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::library {

namespace {

bool isCapital(char byte)
{
    return byte >= 'A' && byte <= 'Z';
}

char inSmallLetters(char byte)
{
    return isCapital(byte) ? char(byte + ('a' - 'A')) : byte;
}

// What a text's byte is or-ed with before it is compared with a needle's
// byte. Read in small letters, a text's byte is a small letter exactly when
// it is that letter or its capital, which differ in bit 0x20 alone; any
// other byte stays as it is.
char maskFor(char needleByte, bool smallLetters)
{
    return smallLetters && needleByte >= 'a' && needleByte <= 'z' ? char(0x20) : char(0);
}

// Whether the needle of `size` bytes lies at `at`, its first byte known to.
template <bool SmallLetters>
bool restMatches(const char* at, const char* needle, qsizetype size)
{
    if constexpr (!SmallLetters) {
        return std::memcmp(at + 1, needle + 1, std::size_t(size - 1)) == 0;
    } else {
        for (qsizetype i = 1; i < size; ++i) {
            if (inSmallLetters(at[i]) != needle[i])
                return false;
        }
        return true;
    }
}

template <bool SmallLetters>
bool holds(QByteArrayView haystack, QByteArrayView needle)
{
    const qsizetype size = needle.size();
    if (size == 0)
        return true;
    if (haystack.size() < size)
        return false;
    // Read in small letters, a text holds no capital.
    if (SmallLetters && std::any_of(needle.begin(), needle.end(), isCapital))
        return false;
    const char* text = haystack.data();
    const qsizetype length = haystack.size();
    const char firstMask = maskFor(needle[0], SmallLetters);
    if (size == 1 && firstMask == 0)
        return std::memchr(text, needle[0], std::size_t(length)) != nullptr;
    qsizetype at = 0;
#if defined(__SSE2__)
    // Sixteen places from `at` at once, while their last bytes lie in the
    // text: those where the needle's first two bytes and its last fit.
    const qsizetype second = std::min<qsizetype>(1, size - 1);
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i firstOr = _mm_set1_epi8(firstMask);
    const __m128i next = _mm_set1_epi8(needle[second]);
    const __m128i nextOr = _mm_set1_epi8(maskFor(needle[second], SmallLetters));
    const __m128i last = _mm_set1_epi8(needle[size - 1]);
    const __m128i lastOr = _mm_set1_epi8(maskFor(needle[size - 1], SmallLetters));
    const auto fits = [text](qsizetype from, __m128i bytes, [[maybe_unused]] __m128i mask) {
        const __m128i place = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        if constexpr (SmallLetters)
            return _mm_cmpeq_epi8(_mm_or_si128(place, mask), bytes);
        else
            return _mm_cmpeq_epi8(place, bytes);
    };
    for (; at + size - 1 + 16 <= length; at += 16) {
        const __m128i starts = _mm_and_si128(fits(at, first, firstOr), fits(at + second, next, nextOr));
        auto places = unsigned(_mm_movemask_epi8(_mm_and_si128(starts, fits(at + size - 1, last, lastOr))));
        for (; places != 0; places &= places - 1) {
            if (restMatches<SmallLetters>(text + at + __builtin_ctz(places), needle.data(), size))
                return true;
        }
    }
#endif
    for (; at + size <= length; ++at) {
        if (char(text[at] | firstMask) == needle[0] && restMatches<SmallLetters>(text + at, needle.data(), size))
            return true;
    }
    return false;
}

} // namespace

bool holdsBytes(QByteArrayView haystack, QByteArrayView needle)
{
    return holds<false>(haystack, needle);
}

bool holdsBytesInSmallLetters(QByteArrayView haystack, QByteArrayView needle)
{
    return holds<true>(haystack, needle);
}

} // namespace qm::library
