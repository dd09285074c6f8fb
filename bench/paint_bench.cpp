// One stroke step of the paint engine (radius 30, a 20-pixel move) with the copy and the blend rule,
// against the literal per-pixel reading of the rules (PaintReference.h) and against a memcpy of the
// bytes the step touches; then the texture upload after a step, of the changed box against the
// whole canvas. The summary line gives the ratios of one run.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PaintReference.h"
#include "engine/app/App.h"
#include "engine/render/Texture.h"
#include "engine/resource/Image.h"
#include "game/paint/KivoDrawManager.h"

namespace {

// Large enough that neither stroke is clipped: with the radius added, both stay between 220 and
// 292 in y and between 226 and 290 in x.
constexpr int kCanvas = 512;
constexpr int kRadius = 30;
const engine::Vec2 kFrom{240.0f, 250.0f};
// Two 20-pixel moves: along a row, and slanted (16 across, 12 up), where the strips do not line up.
const engine::Vec2 kAcross{260.0f, 250.0f};
const engine::Vec2 kSlanted{256.0f, 262.0f};

// A fixed seed gives the same bytes on every call, so the engine and the reference start from
// identical images. One random number is drawn per byte and only its low 8 bits are kept.
engine::Image noise(uint32_t seed) {
    std::mt19937 random(seed);
    engine::Image image(kCanvas, kCanvas);
    for (size_t i = 0; i < image.dataSize(); ++i) image.data()[i] = static_cast<uint8_t>(random());
    return image;
}

// The engine's stages of a step, without the upload: build the rects, apply the rule.
class EngineStep : public KivoDrawManager {
public:
    // The base class gets the addresses of the caller's images, so keep both alive for as long as
    // run() is called.
    EngineStep(engine::Image& canvas, engine::Image& source, DRAWTYPE type, engine::Vec2 to) : m_to(to) {
        setInitImage(&canvas);
        setDrawImage(&source);
        setDrawType(type);
        setRadius(kRadius);
        setIsAuto(true);
    }
    void run() {
        // The list must start empty, or a repeated run would add its rectangles to those of the
        // run before and time more work than one step.
        rects().clear();
        onDecodeDrawImage(kFrom, m_to);
        // Any type other than DRAW_COPY takes the blend path; the benchmarks here pass only
        // DRAW_COPY and DRAW_CLEAR.
        if (getDrawType() == DRAW_COPY) {
            drawCopyData();
        } else {
            drawClearData();
        }
        rects().clear();
    }

private:
    engine::Vec2 m_to;
};

// Pixel visits of one step that pass the coordinate rule: the bytes it touches are 4 per visit.
size_t touchedBytes(DRAWTYPE type, engine::Vec2 to) {
    size_t visits = 0;
    // Takes the rectangles from the reference so that the count follows the literal rules. For the
    // copy move along the row, the strips alone give 21 x 11 x 61 = 14,091 visits.
    for (const DrawRect& rect : paint_reference::strokeRects(kFrom, to, kRadius, type, true)) {
        for (int x = rect.minX; x <= rect.maxX; ++x) {
            for (int y = rect.minY; y <= rect.maxY; ++y) {
                // y starts at 1 because the flipped row of y == 0 lies past the end of the image;
                // apply drops the same pixels through its offset test.
                if (x < 0 || x >= kCanvas || y < 1 || y > kCanvas) continue;
                if (rect.circular) {
                    const long dx = x - rect.centreX;
                    const long dy = y - rect.centreY;
                    if (dx * dx + dy * dy >= static_cast<long>(kRadius) * kRadius) continue;
                }
                // Overlaps count again on purpose: a pixel under several rectangles is written
                // once for each, and the memcpy baseline has to move as many bytes.
                ++visits;
            }
        }
    }
    return visits * 4;
}

void engineStep(benchmark::State& state, DRAWTYPE type, engine::Vec2 to) {
    engine::Image canvas = noise(1);
    engine::Image source = noise(2);
    EngineStep step(canvas, source, type, to);
    // The canvas is not restored between iterations, so each step paints over the result of the
    // last one. The images and the step object are built outside the timed loop.
    for (auto _ : state) {
        step.run();
        // Together with the clobber this makes the compiler treat the painted bytes as read, so it
        // cannot drop the writes.
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
}

void referenceStep(benchmark::State& state, DRAWTYPE type, engine::Vec2 to) {
    engine::Image canvas = noise(1);
    engine::Image source = noise(2);
    for (auto _ : state) {
        // The rectangles are built inside the timed loop, as EngineStep::run also builds its own
        // on each pass; both timings therefore cover the same stages.
        paint_reference::apply(canvas, source, paint_reference::strokeRects(kFrom, to, kRadius, type, true),
                               kRadius, type);
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
}

void memcpyOfTouched(benchmark::State& state, DRAWTYPE type, engine::Vec2 to) {
    // Counting visits is slow, so it is done once before timing starts.
    const size_t bytes = touchedBytes(type, to);
    std::vector<uint8_t> from(bytes, 7);
    std::vector<uint8_t> into(bytes, 0);
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), bytes);
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The upload of a step's changed box into a streaming texture, and of the whole canvas.
struct UploadRig {
    // The order matters: the texture needs the app's renderer and the filled canvas, and the step
    // runs after the texture is made, so the texture begins with the canvas as it was before the
    // stroke. The box is copied out because the step ends with this constructor.
    UploadRig() {
        engine::AppConfig config;
        config.windowSize = {64, 64};
        config.headless = true;
        config.mute = true;
        app = engine::App::create(config);
        canvas = noise(1);
        source = noise(2);
        texture = engine::Texture::createFromImage(app->renderer(), canvas, engine::TextureUsage::Streaming);
        EngineStep step(canvas, source, DRAW_COPY, kAcross);
        step.run();
        box = step.getChangedBox();
    }
    // Declared first so that it is destroyed last, after the texture that was made with its
    // renderer.
    std::unique_ptr<engine::App> app;
    engine::Image canvas;
    engine::Image source;
    std::shared_ptr<engine::Texture> texture;
    KivoDrawImageManager::ChangedBox box;
};

UploadRig& uploadRig() {
    // Built on the first call and then shared by both upload benchmarks and the summary, so the
    // app starts once, and only if one of them runs.
    static UploadRig rig;
    return rig;
}

void uploadChangedBox(benchmark::State& state) {
    UploadRig& rig = uploadRig();
    const auto& b = rig.box;
    for (auto _ : state) {
        // The box corners are inclusive, hence the + 1: left 10 and right 12 make a width of 3.
        benchmark::DoNotOptimize(
            rig.texture->update(rig.canvas, b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1));
    }
}

void uploadWholeCanvas(benchmark::State& state) {
    UploadRig& rig = uploadRig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.texture->update(rig.canvas));
}

// The library names this run "engineStep/copy_across", and main looks the times up under exactly
// such names. Renaming a function or a case, or adding an option that extends the name, makes the
// summary skip it unless main is changed too.
BENCHMARK_CAPTURE(engineStep, copy_across, DRAW_COPY, kAcross);
BENCHMARK_CAPTURE(referenceStep, copy_across, DRAW_COPY, kAcross);
BENCHMARK_CAPTURE(memcpyOfTouched, copy_across, DRAW_COPY, kAcross);
BENCHMARK_CAPTURE(engineStep, copy_slanted, DRAW_COPY, kSlanted);
BENCHMARK_CAPTURE(referenceStep, copy_slanted, DRAW_COPY, kSlanted);
BENCHMARK_CAPTURE(memcpyOfTouched, copy_slanted, DRAW_COPY, kSlanted);
BENCHMARK_CAPTURE(engineStep, blend_across, DRAW_CLEAR, kAcross);
BENCHMARK_CAPTURE(referenceStep, blend_across, DRAW_CLEAR, kAcross);
BENCHMARK_CAPTURE(memcpyOfTouched, blend_across, DRAW_CLEAR, kAcross);
BENCHMARK_CAPTURE(engineStep, blend_slanted, DRAW_CLEAR, kSlanted);
BENCHMARK_CAPTURE(referenceStep, blend_slanted, DRAW_CLEAR, kSlanted);
BENCHMARK_CAPTURE(memcpyOfTouched, blend_slanted, DRAW_CLEAR, kSlanted);
BENCHMARK(uploadChangedBox);
BENCHMARK(uploadWholeCanvas);

// Keeps each run's time per iteration (ns) by name, for the summary.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the table is read by scripts/run-bench.
    RecordingReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates such as means are left out. With repetitions, a later run overwrites the
            // earlier one of the same name. The time comes in the run's own unit, which is
            // nanoseconds as long as no benchmark here sets another.
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        // Passes the runs on, so that the usual table is still printed.
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0 for a benchmark that did not run, for example one left out by a filter; main
    // treats that as a reason to print no summary line.
    double time(const std::string& name) const {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a driver the user has already set. Both calls come before any
    // benchmark can create the app.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Removes the library's own flags from argv, so whatever is left afterwards is unknown and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Case {
        const char* name;
        DRAWTYPE type;
        engine::Vec2 to;
    };
    for (const Case& c :
         {Case{"copy_across", DRAW_COPY, kAcross}, Case{"copy_slanted", DRAW_COPY, kSlanted},
          Case{"blend_across", DRAW_CLEAR, kAcross}, Case{"blend_slanted", DRAW_CLEAR, kSlanted}}) {
        const double engineNs = reporter.time(std::string("engineStep/") + c.name);
        const double referenceNs = reporter.time(std::string("referenceStep/") + c.name);
        const double memcpyNs = reporter.time(std::string("memcpyOfTouched/") + c.name);
        // A ratio needs all three times, so a case that was only partly run is passed over.
        if (engineNs <= 0.0 || referenceNs <= 0.0 || memcpyNs <= 0.0) continue;
        std::printf(
            "summary: paint_bench %s step (radius %d, 20-pixel move, %zu bytes touched): engine %.2f us, "
            "reference %.2f us, reference/engine %.1f (goal >= 8), engine/memcpy %.2f (goal <= 3)\n",
            c.name, kRadius, touchedBytes(c.type, c.to), engineNs / 1000.0, referenceNs / 1000.0,
            referenceNs / engineNs, engineNs / memcpyNs);
    }
    const double boxNs = reporter.time("uploadChangedBox");
    const double wholeNs = reporter.time("uploadWholeCanvas");
    if (boxNs > 0.0 && wholeNs > 0.0) {
        // Both times are above 0 here, so the rig already exists and this call does not start an
        // app.
        const auto& b = uploadRig().box;
        // Area of the box over area of the canvas; a 61 x 61 box would be 3,721 / 262,144, about
        // 0.014.
        const double share = static_cast<double>((b.right - b.left + 1) * (b.bottom - b.top + 1)) /
                             (double(kCanvas) * kCanvas);
        std::printf(
            "summary: paint_bench upload after a step: changed box %d x %d %.2f us, whole %d x %d canvas "
            "%.2f us, "
            "time share %.3f for an area share of %.3f\n",
            b.right - b.left + 1, b.bottom - b.top + 1, boxNs / 1000.0, kCanvas, kCanvas, wholeNs / 1000.0,
            boxNs / wholeNs, share);
    }
    benchmark::Shutdown();
    return 0;
}
