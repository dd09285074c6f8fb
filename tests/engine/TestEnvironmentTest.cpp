// The environment tests/CMakeLists.txt gives every test: drivers that need no screen or sound card,
// and the sanitizer settings (leak suppressions) that the child programs of the tests inherit too.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TestEnvironmentTest, EveryEntryOfTheTestEnvironmentIsSet) {
    struct Case {
        const char* name;
        const char* contains;
    };
    const Case cases[] = {
        {"SDL_AUDIODRIVER", "dummy"},
        {"SDL_VIDEODRIVER", "dummy"},
        {"ASAN_OPTIONS", "detect_leaks=1"},
        {"LSAN_OPTIONS", "lsan.supp"},
        {"UBSAN_OPTIONS", "halt_on_error=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* value = std::getenv(c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_NE(std::string(value).find(c.contains), std::string::npos) << value;
    }
}

}  // namespace
