#include "game/paint/KivoDrawClearManager.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KIVO_PAINT_AVX2 1
#endif

namespace {

// The blend rule is truncate(canvas * 0.6f + source * 0.4f) in single-precision floats. For bytes
// that is exactly (1229 * canvas + 819 * source + 200) >> 11: checked for all 65536 pairs (see the
// tests), and it lets the vector path work in integers, four channels per multiply-add.
constexpr int kKeep = 1229;
constexpr int kAdd = 819;
constexpr int kRound = 200;
constexpr int kShift = 11;

#if defined(KIVO_PAINT_AVX2)
// The same steps as below, 32 bytes at a time, for processors that have them. Returns the bytes done.
__attribute__((target("avx2"))) inline __m256i mixWide(__m256i pairs) {
    const __m256i weights = _mm256_set1_epi32(kAdd << 16 | kKeep);
    const __m256i round = _mm256_set1_epi32(kRound);
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weights), round), kShift);
}

__attribute__((target("avx2"))) size_t blendBytesWide(uint8_t* canvas, const uint8_t* source, size_t bytes) {
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(canvas + i));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        // Unpacking and packing both work inside each 128-bit half, so the bytes come back in order.
        const __m256i low = _mm256_unpacklo_epi8(c, s);
        const __m256i high = _mm256_unpackhi_epi8(c, s);
        const __m256i a = _mm256_packs_epi32(mixWide(_mm256_unpacklo_epi8(low, zero)),
                                             mixWide(_mm256_unpackhi_epi8(low, zero)));
        const __m256i b = _mm256_packs_epi32(mixWide(_mm256_unpacklo_epi8(high, zero)),
                                             mixWide(_mm256_unpackhi_epi8(high, zero)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(canvas + i), _mm256_packus_epi16(a, b));
    }
    return i;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

void blendBytes(uint8_t* canvas, const uint8_t* source, size_t bytes) {
    size_t i = 0;
#if defined(KIVO_PAINT_AVX2)
    if (kHasAvx2 && bytes >= 32) i = blendBytesWide(canvas, source, bytes);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_set1_epi32(kAdd << 16 | kKeep);
    const __m128i round = _mm_set1_epi32(kRound);
    // Pairs (canvas, source) as 16-bit lanes -> 32-bit blends.
    auto mix = [&](__m128i pairs) {
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), round), kShift);
    };
    for (; i + 16 <= bytes; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i low = _mm_unpacklo_epi8(c, s);
        const __m128i high = _mm_unpackhi_epi8(c, s);
        const __m128i a =
            _mm_packs_epi32(mix(_mm_unpacklo_epi8(low, zero)), mix(_mm_unpackhi_epi8(low, zero)));
        const __m128i b =
            _mm_packs_epi32(mix(_mm_unpacklo_epi8(high, zero)), mix(_mm_unpackhi_epi8(high, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < bytes; ++i) {
        canvas[i] = static_cast<uint8_t>((kKeep * canvas[i] + kAdd * source[i] + kRound) >> kShift);
    }
}

}  // namespace

void KivoDrawClearManager::drawClearData() {
    beginApply();
    if (!m_initImage || !m_drawImage) return;
    // Each rect blends its pixels once more, so rects are gathered only while they do not share a
    // pixel (the one-pixel strips along a path); a rect that would share one, and every circle, first
    // applies what was gathered, keeping each pixel's passes in rect order.
    prepareSpans(false);
    auto blend = spanRunner([this](size_t pixel, size_t count) { drawClearImage(pixel, count); });
    for (const DrawRect& rect : m_rects) {
        int r0 = 0, r1 = 0, x0 = 0, x1 = 0;
        if (!clipRect(rect, r0, r1, x0, x1)) continue;
        if (rect.circular) {
            m_spans.flush(blend);
            forEachRun(rect, [this](size_t pixel, size_t count, int, int) { drawClearImage(pixel, count); });
            continue;
        }
        m_spans.add(r0, r1, x0, x1, blend);
    }
    m_spans.flush(blend);
}

void KivoDrawClearManager::drawClearImage(size_t pixel, size_t count) {
    blendBytes(m_initImage->data() + pixel * 4, m_drawImage->data() + pixel * 4, count * 4);
}
