// 2,000 moving, turning sprites drawn headless at 720 x 1280: once through the scene graph with
// actions, once as the same quads handed straight to SDL_RenderGeometry on a plain software
// renderer. The summary line gives the engine's frame time over the raw one, measured in pairs.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resource/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// At 32 the colour ramps x * 8 and y * 8 in makePicture end at 248 and still fit a byte; a larger
// picture would wrap them.
constexpr int kPicture = 32;
// A fixed step for both paths, so the motion depends on the number of frames and not on how fast
// the machine draws them.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLegSeconds = 1.0f;   // one move out (or back)
constexpr float kTurnPerLeg = 90.0f;  // degrees, clockwise

// A soft disc with a darker rim, so that blending and alpha both matter.
engine::Image makePicture() {
    engine::Image image(kPicture, kPicture);
    const float centre = (kPicture - 1) * 0.5f;
    for (int y = 0; y < kPicture; ++y) {
        for (int x = 0; x < kPicture; ++x) {
            float d = std::hypot(x - centre, y - centre) / centre;
            // Opaque up to three quarters of the radius, then fading to 0 at the rim: d = 0.875
            // gives 0.5 and an alpha of 127.
            auto alpha = static_cast<uint8_t>(d >= 1.0f ? 0 : 255 * std::min(1.0f, (1.0f - d) * 4.0f));
            // d reaches about 1.41 in the corners, where the shade is still about 85, so the cast
            // never sees a negative number.
            auto shade = static_cast<uint8_t>(255 - 120 * d);
            image.setPixel(
                x, y,
                engine::Color4B{shade, static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), alpha});
        }
    }
    return image;
}

// Medians of the paired run, for the summary line.
double g_engineMs = 0.0;
// Stays 0 when the paired benchmark does not run, which main takes as the sign to print no
// summary.
double g_rawMs = 0.0;
double g_ratio = 0.0;

// Start position, the offset of one leg out, the start angle in degrees, and the tint with its
// opacity.
struct SpriteSeed {
    float x, y, dx, dy, rotation;
    uint8_t r, g, b, a;
};

// The same scattered start states for both paths.
std::vector<SpriteSeed> makeSeeds() {
    std::vector<SpriteSeed> seeds;
    seeds.reserve(kSprites);
    uint32_t state = 12345;
    auto next = [&state](float range) {
        // Relies on the unsigned product wrapping at 32 bits. Only the upper 24 bits are used,
        // which a float holds exactly; half of their range returns half of the requested range.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
    };
    for (int i = 0; i < kSprites; ++i) {
        SpriteSeed s{};
        // Each draw advances the shared state, so adding, removing or reordering one changes every
        // value after it, though still equally for both paths.
        s.x = next(kWidth);
        s.y = next(kHeight);
        s.dx = next(120) - 60;
        s.dy = next(120) - 60;
        s.rotation = next(360);
        // Tints start at 128 and opacities at 160, so no sprite is nearly black or nearly
        // invisible, and the sums stay within a byte.
        s.r = static_cast<uint8_t>(128 + next(127));
        s.g = static_cast<uint8_t>(128 + next(127));
        s.b = static_cast<uint8_t>(128 + next(127));
        s.a = static_cast<uint8_t>(160 + next(95));
        seeds.push_back(s);
    }
    return seeds;
}

// The scene graph path: sprites with move and rotate actions in a running scene, one App frame each.
class EngineScene {
public:
    EngineScene() {
        engine::AppConfig config;
        config.windowSize = {kWidth, kHeight};
        config.headless = true;
        config.mute = true;
        m_app = engine::App::create(config);
        auto scene = engine::Scene::create();
        // One texture is shared by all sprites, matching the single texture of the raw path.
        auto texture = engine::Texture::createFromImage(m_app->renderer(), makePicture());
        for (const SpriteSeed& s : makeSeeds()) {
            auto sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(s.x, s.y);
            sprite->setRotation(s.rotation);
            sprite->setColor({s.r, s.g, s.b});
            sprite->setOpacity(s.a);
            scene->addChild(sprite);
            auto out = engine::Spawn::create(engine::MoveBy::create(kLegSeconds, {s.dx, s.dy}),
                                             engine::RotateBy::create(kLegSeconds, kTurnPerLeg));
            // The way back undoes the move but keeps turning the same way, so after two seconds a
            // sprite is at its start position, turned by 180 degrees.
            auto back = engine::Spawn::create(engine::MoveBy::create(kLegSeconds, {-s.dx, -s.dy}),
                                              engine::RotateBy::create(kLegSeconds, kTurnPerLeg));
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(out, back)));
        }
        m_app->runWithScene(scene);
        // Runs one frame before any timing, so that first-frame work is not measured. RawScene
        // does the same, which also keeps the two motions in step.
        frame();
    }

    void frame() { m_app->frame(kFrame); }
    int drawCalls() const { return m_app->renderer().getFrameStats().drawCalls; }

private:
    std::unique_ptr<engine::App> m_app;
};

// The hand-written path: the same motion worked out per sprite and the same quads (two triangles,
// y flipped for SDL) in one SDL_RenderGeometry call per frame, into a plain software renderer.
class RawScene {
public:
    // Six vertices per sprite, allocated once and overwritten in each frame.
    RawScene() : m_seeds(makeSeeds()), m_vertices(static_cast<size_t>(kSprites) * 6) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        engine::Image picture = makePicture();
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPicture,
                                      kPicture);
        // SDL copies the pixels into the texture, so the local picture may go out of scope. The
        // last argument is the length of a row in bytes.
        SDL_UpdateTexture(m_texture, nullptr, picture.data(), kPicture * 4);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        frame();
    }
    ~RawScene() {
        // Reverse order of creation: the texture belongs to the renderer, and the renderer draws
        // into the surface.
        SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    // The destructor frees raw SDL handles, so a copy would free them a second time.
    RawScene(const RawScene&) = delete;
    RawScene& operator=(const RawScene&) = delete;

    void frame() {
        m_time += kFrame;
        double cycle = std::fmod(m_time, 2.0 * kLegSeconds) / kLegSeconds;  // 0..2
        // Folds the cycle into a way out and back: at 1.5 s the cycle is 1.5, so the sprite is
        // half a leg from its start, while the turn has gone on to 135 degrees.
        auto along = static_cast<float>(cycle <= 1.0 ? cycle : 2.0 - cycle);
        auto turned = static_cast<float>(m_time / kLegSeconds) * kTurnPerLeg;
        const float half = kPicture * 0.5f;
        SDL_Vertex* v = m_vertices.data();
        for (const SpriteSeed& s : m_seeds) {
            float cx = s.x + s.dx * along;
            float cy = s.y + s.dy * along;
            // Negated because the angle is clockwise, while the sine and cosine formulas below
            // turn counter-clockwise with y pointing up.
            double radians = -(s.rotation + turned) * std::numbers::pi / 180.0;
            auto cs = static_cast<float>(std::cos(radians));
            auto sn = static_cast<float>(std::sin(radians));
            SDL_Color color{s.r, s.g, s.b, s.a};
            // Turns a corner about the sprite's centre, then flips y from bottom-up to SDL's
            // top-down. The lower corners take texture row 1, since the picture's rows also run
            // from the top down.
            auto corner = [&](float lx, float ly, float u, float w) {
                return SDL_Vertex{
                    {cx + cs * lx - sn * ly, kHeight - (cy + sn * lx + cs * ly)}, color, {u, w}};
            };
            SDL_Vertex bl = corner(-half, -half, 0, 1);
            SDL_Vertex br = corner(half, -half, 1, 1);
            SDL_Vertex tl = corner(-half, half, 0, 0);
            SDL_Vertex tr = corner(half, half, 1, 0);
            // Two triangles that share the diagonal from bottom right to top left.
            v[0] = bl, v[1] = br, v[2] = tl, v[3] = tl, v[4] = br, v[5] = tr;
            v += 6;
        }
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        // Without an index list, SDL reads the vertices in threes, so their order in the array is
        // what forms the triangles.
        SDL_RenderGeometry(m_renderer, m_texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                           nullptr, 0);
        // Makes SDL carry out any queued drawing, so that its cost falls within the frame being
        // timed.
        SDL_RenderPresent(m_renderer);
    }

private:
    std::vector<SpriteSeed> m_seeds;
    std::vector<SDL_Vertex> m_vertices;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    double m_time = 0.0;
};

void BM_EngineSprites(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.frame();
    // Read after the loop, so it shows the count of the last frame only.
    state.counters["drawCalls"] = scene.drawCalls();
}

void BM_RawSdlSprites(benchmark::State& state) {
    RawScene scene;
    for (auto _ : state) scene.frame();
}

// Takes the values by copy, so sorting leaves the caller's list in its order. {4, 1, 2, 3} gives
// 2.5, and an empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// One engine frame and one raw frame per iteration, timed apart. Pairing the two keeps a busy
// machine from favouring whichever ran at a quieter moment; the ratio is the median of the pairs'.
void BM_EngineOverRaw(benchmark::State& state) {
    EngineScene engineScene;
    RawScene rawScene;
    std::vector<double> engineMs;
    std::vector<double> rawMs;
    std::vector<double> ratios;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engineScene.frame();
        // One reading ends the engine's frame and starts the raw one, so nothing goes untimed
        // between them.
        auto t1 = Clock::now();
        rawScene.frame();
        auto t2 = Clock::now();
        double e = std::chrono::duration<double, std::milli>(t1 - t0).count();
        double r = std::chrono::duration<double, std::milli>(t2 - t1).count();
        engineMs.push_back(e);
        rawMs.push_back(r);
        ratios.push_back(e / r);
    }
    g_engineMs = median(engineMs);
    g_rawMs = median(rawMs);
    // Not the quotient of the two medians: the pairs 2/1, 3/3 and 10/4 have a median ratio of 2,
    // though both medians are 3.
    g_ratio = median(ratios);
    state.counters["engine_ms"] = g_engineMs;
    state.counters["raw_ms"] = g_rawMs;
    state.counters["ratio"] = g_ratio;
}

BENCHMARK(BM_EngineSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSdlSprites)->Unit(benchmark::kMillisecond);
// 60 frames of 1/60 s cover about one leg of the motion, and the fixed count gives the medians the
// same number of pairs in each run.
BENCHMARK(BM_EngineOverRaw)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_rawMs > 0.0) {
        std::printf(
            "summary: sprite_bench %d sprites at %d x %d: engine %.2f ms/frame, raw SDL %.2f ms/frame, "
            "engine/raw %.3f (goal <= 1.25)\n",
            kSprites, kWidth, kHeight, g_engineMs, g_rawMs, g_ratio);
    }
    benchmark::Shutdown();
    return 0;
}
