#include "core/store/folded_text_finder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brelvo::core {

bool FoldedTextFinder::FoundIn(std::string_view haystack) const {
    const std::size_t size = needle_.size();
    if (size == 0)
        return true;
    if (size > haystack.size())
        return false;
    const char* const text = haystack.data();
    const std::size_t length = haystack.size();
    if (size == 1)
        return std::memchr(text, needle_[0], length) != nullptr;
    const char first = needle_.front();
    const char last = needle_.back();
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen places at a time: a place is a candidate when both the needle's first and its last
    // byte sit where they would; only candidates are compared whole. The texts of a device row
    // are digits, dots and short words, so candidates are rare even for an address.
    const __m128i firsts = _mm_set1_epi8(first);
    const __m128i lasts = _mm_set1_epi8(last);
    const auto found_from = [&](std::size_t from) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i ends =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + size - 1));
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(starts, firsts), _mm_cmpeq_epi8(ends, lasts))));
        while (candidates != 0) {
            const auto offset = static_cast<std::size_t>(__builtin_ctz(candidates));
            if (std::memcmp(text + from + offset + 1, needle_.data() + 1, size - 2) == 0)
                return true;
            candidates &= candidates - 1;
        }
        return false;
    };
    const std::size_t places = length - size + 1;
    if (places >= 16) {
        for (; at + 16 <= places; at += 16) {
            if (found_from(at))
                return true;
        }
        // The last places again as one whole step: those it shares with the step before were
        // no match then and are none now.
        return at < places && found_from(places - 16);
    }
#endif
    for (; at + size <= length; ++at) {
        if (text[at] == first && text[at + size - 1] == last &&
            std::memcmp(text + at + 1, needle_.data() + 1, size - 2) == 0)
            return true;
    }
    return false;
}

}  // namespace brelvo::core
