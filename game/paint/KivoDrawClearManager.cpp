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
// that is exactly (3 * canvas + 2 * source) / 5, rounded down: checked for all 65536 pairs (see the
// tests). The sum is at most 1275, so it fits a 16-bit lane, and for every sum below 16384 the
// quotient by 5 is (sum * 13108) >> 16, one high-half multiply; the vector paths below work so, 8 or
// 16 channels per multiply.
constexpr int kCanvasWeight = 3;
constexpr int kSourceWeight = 2;
constexpr int kFifth = 13108;

uint8_t blendByte(uint8_t canvas, uint8_t source) {
    return static_cast<uint8_t>((kCanvasWeight * canvas + kSourceWeight * source) / 5);
}

#if defined(KIVO_PAINT_AVX2)
// 32 bytes at a time, for processors that have AVX2. Returns the bytes done (a multiple of 32).
__attribute__((target("avx2"))) size_t blendBytesWide(uint8_t* canvas, const uint8_t* source, size_t bytes) {
    // Interleaved (canvas, source) bytes times (3, 2), summed by pairs: the 16-bit sum 3c + 2s.
    const __m256i weights = _mm256_set1_epi16(kSourceWeight << 8 | kCanvasWeight);
    const __m256i fifth = _mm256_set1_epi16(kFifth);
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(canvas + i));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        // Unpacking and packing both work inside each 128-bit half, so the bytes come back in order.
        const __m256i low =
            _mm256_mulhi_epu16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(c, s), weights), fifth);
        const __m256i high =
            _mm256_mulhi_epu16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(c, s), weights), fifth);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(canvas + i), _mm256_packus_epi16(low, high));
    }
    return i;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

#if defined(__SSE2__)
// Eight channels as 16-bit lanes (the high bytes zero) -> their blends, in 16-bit lanes.
inline __m128i blendLanes(__m128i c, __m128i s) {
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(c, _mm_add_epi16(c, c)), _mm_add_epi16(s, s));
    return _mm_mulhi_epu16(sum, _mm_set1_epi16(kFifth));
}
#endif

void blendBytes(uint8_t* canvas, const uint8_t* source, size_t bytes) {
    size_t i = 0;
#if defined(KIVO_PAINT_AVX2)
    if (kHasAvx2 && bytes >= 32) i = blendBytesWide(canvas, source, bytes);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i low = blendLanes(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(s, zero));
        const __m128i high = blendLanes(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(s, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + i), _mm_packus_epi16(low, high));
    }
    if (i + 8 <= bytes) {
        const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(canvas + i));
        const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i));
        const __m128i mixed = blendLanes(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(s, zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(canvas + i), _mm_packus_epi16(mixed, mixed));
        i += 8;
    }
#endif
    for (; i < bytes; ++i) canvas[i] = blendByte(canvas[i], source[i]);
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
