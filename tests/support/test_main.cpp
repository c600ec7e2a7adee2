// Every test runs without a display or a sound card, in an empty working directory of its own.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class FreshDirectory : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        path_ = std::filesystem::temp_directory_path() / "korvane-test-XXXXXX";
        if (!mkdtemp(path_.data()))
            std::abort();
        std::filesystem::current_path(path_);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string path_;
};

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", true);
    setenv("SDL_AUDIODRIVER", "dummy", true);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshDirectory);
    return RUN_ALL_TESTS();
}
