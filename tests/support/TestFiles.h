#pragma once
// Files a test writes for itself. ctest runs every test in a process of its own, side by side, so each
// test gets a folder named after it, emptied when the test asks for it. Test programs only: it needs the
// program's POSEWALL_TEST_BINARY_DIR.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace testing_support {

// <test build folder>/files/<suite>.<test>, fresh and empty.
inline std::filesystem::path TestFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(POSEWALL_TEST_BINARY_DIR) / "files" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path WriteTestFile(const std::filesystem::path& dir, const std::string& name,
                                           std::string_view text) {
    std::filesystem::path file = dir / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
}

// count levels of arrays, or of objects with one key each: far deeper than any document we read.
inline std::string Nested(int count, bool objects = false) {
    std::string text;
    text.reserve(static_cast<size_t>(count) * 6);
    for (int i = 0; i < count; ++i) text += objects ? "{\"a\":" : "[";
    text += "1";
    for (int i = 0; i < count; ++i) text += objects ? "}" : "]";
    return text;
}

}  // namespace testing_support
