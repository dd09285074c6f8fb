#include "game/paint/KivoDrawClearManager.h"

#include <algorithm>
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
// quotient by 5 is (sum * 13108) >> 16, one high-half multiply. A pass gives a byte again, so further
// passes over the same pixel repeat the step on the 16-bit lanes without leaving the registers.
constexpr int kCanvasWeight = 3;
constexpr int kSourceWeight = 2;
constexpr int kFifth = 13108;

#if defined(KIVO_PAINT_AVX2)
// 32 bytes from `canvas` and `source` -> their blend after `passes` passes (>= 1).
__attribute__((target("avx2"))) inline __m256i blend32(const uint8_t* canvas, const uint8_t* source,
                                                       int passes) {
    // Interleaved (canvas, source) bytes times (3, 2), summed by pairs: the 16-bit sum 3c + 2s.
    const __m256i weights = _mm256_set1_epi16(kSourceWeight << 8 | kCanvasWeight);
    const __m256i fifth = _mm256_set1_epi16(kFifth);
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(canvas));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
    // Unpacking and packing both work inside each 128-bit half, so the bytes come back in order.
    __m256i low = _mm256_mulhi_epu16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(c, s), weights), fifth);
    __m256i high = _mm256_mulhi_epu16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(c, s), weights), fifth);
    if (passes > 1) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i twiceLow =
            _mm256_add_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(s, zero));
        const __m256i twiceHigh =
            _mm256_add_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(s, zero));
        for (int p = 1; p < passes; ++p) {
            low = _mm256_mulhi_epu16(
                _mm256_add_epi16(_mm256_add_epi16(low, _mm256_add_epi16(low, low)), twiceLow), fifth);
            high = _mm256_mulhi_epu16(
                _mm256_add_epi16(_mm256_add_epi16(high, _mm256_add_epi16(high, high)), twiceHigh), fifth);
        }
    }
    return _mm256_packus_epi16(low, high);
}

// A run of at least 32 bytes. The last 32 bytes are blended from the untouched canvas before the
// loop writes any of them, so that a run that is no multiple of 32 ends in one overlapping store
// instead of a slow tail: the bytes stored twice get the same values both times.
__attribute__((target("avx2"))) void blendWide(uint8_t* canvas, const uint8_t* source, size_t bytes,
                                               int passes) {
    const size_t lastAt = bytes - 32;
    const __m256i last = blend32(canvas + lastAt, source + lastAt, passes);
    for (size_t i = 0; i < lastAt; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(canvas + i), blend32(canvas + i, source + i, passes));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(canvas + lastAt), last);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

#if defined(__SSE2__)
// Eight channels as 16-bit lanes (the high bytes zero) -> their blends after `passes` passes.
inline __m128i blendLanes(__m128i c, __m128i s, int passes) {
    const __m128i fifth = _mm_set1_epi16(kFifth);
    const __m128i twice = _mm_add_epi16(s, s);
    for (int p = 0; p < passes; ++p) {
        c = _mm_mulhi_epu16(_mm_add_epi16(_mm_add_epi16(c, _mm_add_epi16(c, c)), twice), fifth);
    }
    return c;
}

inline __m128i blend16(const uint8_t* canvas, const uint8_t* source, int passes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    return _mm_packus_epi16(blendLanes(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(s, zero), passes),
                            blendLanes(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(s, zero), passes));
}

// Eight bytes, in the low half of the result.
inline __m128i blend8(const uint8_t* canvas, const uint8_t* source, int passes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(canvas));
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
    const __m128i mixed = blendLanes(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(s, zero), passes);
    return _mm_packus_epi16(mixed, mixed);
}
#endif

// `passes` blends of `bytes` bytes (a whole number of pixels, so a multiple of 4).
void blendBytes(uint8_t* canvas, const uint8_t* source, size_t bytes, int passes) {
    if (bytes == 0 || passes <= 0) return;
#if defined(KIVO_PAINT_AVX2)
    if (kHasAvx2 && bytes >= 32) {
        blendWide(canvas, source, bytes, passes);
        return;
    }
#endif
#if defined(__SSE2__)
    // As in blendWide: the last piece is blended before any store, then stored over the end.
    if (bytes >= 16) {
        const size_t lastAt = bytes - 16;
        const __m128i last = blend16(canvas + lastAt, source + lastAt, passes);
        for (size_t i = 0; i < lastAt; i += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + i), blend16(canvas + i, source + i, passes));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + lastAt), last);
        return;
    }
    if (bytes >= 8) {
        const size_t lastAt = bytes - 8;
        const __m128i last = blend8(canvas + lastAt, source + lastAt, passes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(canvas), blend8(canvas, source, passes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(canvas + lastAt), last);
        return;
    }
#endif
    for (size_t i = 0; i < bytes; ++i) {
        int value = canvas[i];
        for (int p = 0; p < passes; ++p) value = (kCanvasWeight * value + kSourceWeight * source[i]) / 5;
        canvas[i] = static_cast<uint8_t>(value);
    }
}

}  // namespace

void KivoDrawClearManager::drawClearData() {
    beginApply();
    if (!m_initImage || !m_drawImage) return;
    // Every pass over a pixel applies the same function of its canvas value (its source value is
    // fixed), so the result depends only on how many rects cover the pixel, not on their order. Rects
    // that share no pixel (the one-pixel strips along a path) are gathered into one run per row; a
    // rect that would share one first applies what was gathered. The stamp is held apart, row by row,
    // and each of its rows is applied together with the gathered run of the same row when that is
    // applied: one call per row, the pixels under both blended twice in the registers.
    prepareSpans(false);
    const int rows = m_initImage->height();
    if (static_cast<int>(m_stampLow.size()) != rows) {
        m_stampLow.assign(static_cast<size_t>(rows), 0);
        m_stampHigh.assign(static_cast<size_t>(rows), -1);
    }
    m_stampFirst = 0;
    m_stampLast = -1;
    auto blend = spanRunner([this](int row, size_t pixel, size_t count) { blendRow(row, pixel, count); });
    for (const DrawRect& rect : m_rects) {
        int r0 = 0, r1 = 0, x0 = 0, x1 = 0;
        if (!clipRect(rect, r0, r1, x0, x1)) continue;
        if (rect.circular) {
            applyStamp();
            forEachRun(rect, [this, rows](size_t pixel, size_t count, int, int y) {
                const int row = rows - y;
                m_stampLow[static_cast<size_t>(row)] = static_cast<int64_t>(pixel);
                m_stampHigh[static_cast<size_t>(row)] = static_cast<int64_t>(pixel + count) - 1;
                m_stampFirst = m_stampFirst <= m_stampLast ? std::min(m_stampFirst, row) : row;
                m_stampLast = std::max(m_stampLast, row);
            });
            continue;
        }
        m_spans.add(r0, r1, x0, x1, blend);
    }
    m_spans.flush(blend);
    applyStamp();
}

void KivoDrawClearManager::blendRow(int row, size_t pixel, size_t count) {
    const bool withStamp = row >= m_stampFirst && row <= m_stampLast &&
                           m_stampLow[static_cast<size_t>(row)] <= m_stampHigh[static_cast<size_t>(row)];
    if (!withStamp) {
        blendPixels(pixel, count, 1);
        return;
    }
    const int64_t a = m_stampLow[static_cast<size_t>(row)];
    const int64_t b = m_stampHigh[static_cast<size_t>(row)];
    const auto c = static_cast<int64_t>(pixel);
    const int64_t d = c + static_cast<int64_t>(count) - 1;
    m_stampHigh[static_cast<size_t>(row)] = a - 1;  // this row of the stamp is done
    if (d < a || c > b) {
        blendPixels(static_cast<size_t>(a), static_cast<size_t>(b - a + 1), 1);
        blendPixels(pixel, count, 1);
        return;
    }
    // Once where only one of the runs lies, twice where both do.
    const int64_t low = std::min(a, c), shareLow = std::max(a, c);
    const int64_t shareHigh = std::min(b, d), high = std::max(b, d);
    blendPixels(static_cast<size_t>(low), static_cast<size_t>(shareLow - low), 1);
    blendPixels(static_cast<size_t>(shareLow), static_cast<size_t>(shareHigh - shareLow + 1), 2);
    blendPixels(static_cast<size_t>(shareHigh + 1), static_cast<size_t>(high - shareHigh), 1);
}

void KivoDrawClearManager::applyStamp() {
    for (int row = m_stampFirst; row <= m_stampLast; ++row) {
        const int64_t a = m_stampLow[static_cast<size_t>(row)];
        const int64_t b = m_stampHigh[static_cast<size_t>(row)];
        if (a <= b) blendPixels(static_cast<size_t>(a), static_cast<size_t>(b - a + 1), 1);
        m_stampHigh[static_cast<size_t>(row)] = a - 1;
    }
    m_stampFirst = 0;
    m_stampLast = -1;
}

void KivoDrawClearManager::drawClearImage(size_t pixel, size_t count) { blendPixels(pixel, count, 1); }

void KivoDrawClearManager::blendPixels(size_t pixel, size_t count, int passes) {
    blendBytes(m_initImage->data() + pixel * 4, m_drawImage->data() + pixel * 4, count * 4, passes);
}
