// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/BytesSearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::library {

namespace {

// Whether the needle of `size` bytes lies at `at`, its first byte known to.
bool restMatches(const char* at, const char* needle, qsizetype size)
{
    return std::memcmp(at + 1, needle + 1, std::size_t(size - 1)) == 0;
}

} // namespace

bool holdsBytes(QByteArrayView haystack, QByteArrayView needle)
{
    const qsizetype size = needle.size();
    if (size == 0)
        return true;
    if (haystack.size() < size)
        return false;
    const char* text = haystack.data();
    const qsizetype length = haystack.size();
    if (size == 1)
        return std::memchr(text, needle[0], std::size_t(length)) != nullptr;
    qsizetype at = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i second = _mm_set1_epi8(needle[1]);
    const __m128i last = _mm_set1_epi8(needle[size - 1]);
    // Sixteen places from `at` at once, while their last bytes lie in the
    // text: those where the needle's first two bytes and its last fit.
    for (; at + size - 1 + 16 <= length; at += 16) {
        const auto* place = reinterpret_cast<const __m128i*>(text + at);
        const __m128i starts = _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(place), first),
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1)), second));
        const __m128i ends = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + size - 1)), last);
        auto places = unsigned(_mm_movemask_epi8(_mm_and_si128(starts, ends)));
        for (; places != 0; places &= places - 1) {
            if (restMatches(text + at + __builtin_ctz(places), needle.data(), size))
                return true;
        }
    }
#endif
    for (; at + size <= length; ++at) {
        if (text[at] == needle[0] && restMatches(text + at, needle.data(), size))
            return true;
    }
    return false;
}

} // namespace qm::library
