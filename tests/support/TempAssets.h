#pragma once
// An assets folder of the test's own: every entry of the shipped assets is linked in, the level, table,
// theme and shop folders entry by entry, so a test can add or replace single levels, tables, themes and
// catalogues without writing through a link into the shipped files. The
// resources point at it while it lives.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Resources.h"

namespace testing_support {

class TempAssets {
public:
    TempAssets() : m_previous(engine::Resources::Root()) {
        static std::atomic<int> counter{0};
        namespace fs = std::filesystem;
        m_root = fs::temp_directory_path() /
                 ("posewall-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        for (const fs::directory_entry& e : fs::directory_iterator(m_previous)) {
            std::string name = e.path().filename().string();
            if (e.is_directory() &&
                (name == "Level" || name == "Table" || name == "Theme" || name == "Shop")) {
                fs::create_directories(m_root / name);
                for (const fs::directory_entry& f : fs::directory_iterator(e.path()))
                    fs::create_symlink(f.path(), m_root / name / f.path().filename());
            } else {
                fs::create_symlink(e.path(), m_root / name);
            }
        }
        engine::Resources::SetRoot(m_root);
    }
    ~TempAssets() {
        engine::Resources::SetRoot(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    const std::filesystem::path& Shipped() const { return m_previous; }
    // Writes (or replaces) a file at a path relative to the folder.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path p = m_root / relative;
        std::filesystem::remove(p);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void Remove(const std::string& relative) { std::filesystem::remove(m_root / relative); }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_root;
};

}  // namespace testing_support
