/*
 * Checks that a folder's files can be kept in a key-value item store and brought back from it. A
 * test writes files into a temporary folder, calls Save, then looks at the in-memory items
 * directly or restores them into a second folder. The items share a prefix: one lists the file
 * names, a line each, and one per file holds its contents. Restore returns an empty string on
 * success.
 */
#include "engine/prefs/StoredFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/prefs/TempDir.h"
#include "tests/support/MemoryItems.h"

namespace {

// The stream closes on return, so a Save that follows sees all the bytes. Binary mode keeps each
// newline one byte, which the size bounds below count on.
void Write(const std::filesystem::path& file, const std::string& text, bool append = false) {
    std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << text;
}

// The page's data folder lives in memory: a reload is a fresh, empty folder over the same storage.
TEST(StoredFolder, AReloadFindsTheFolderAsItWasLastSaved) {
    // Outlives the inner block, so it alone carries data from the first folder to the second.
    auto items = std::make_shared<testing_support::MemoryItems>();
    {
        engine::test::TempDir page;
        engine::StoredFolder folder(items, "game.data", page.Path());
        ASSERT_EQ(folder.Restore(), "");
        Write(page.Path() / "analytics_events.jsonl", "{\"a\":1}\n");
        Write(page.Path() / "notifications.json", "[]");
        folder.Save();
        Write(page.Path() / "analytics_events.jsonl", "{\"b\":2}\n", true);
        folder.Save();
    }
    engine::test::TempDir reloaded;
    engine::StoredFolder folder(items, "game.data", reloaded.Path());
    ASSERT_EQ(folder.Restore(), "");
    EXPECT_EQ(engine::test::ReadBytes(reloaded.Path() / "analytics_events.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
    EXPECT_EQ(engine::test::ReadBytes(reloaded.Path() / "notifications.json"), "[]");
}

TEST(StoredFolder, ALogPastItsBoundKeepsItsNewestWholeLinesAndOtherFilesAreNotCut) {
    auto items = std::make_shared<testing_support::MemoryItems>();
    engine::test::TempDir page;
    engine::StoredFolder folder(items, "d", page.Path(), 21, 1000);
    std::string log;
    for (int i = 0; i < 10; ++i) log += "line " + std::to_string(i) + "\n";
    Write(page.Path() / "posewall.log", log);
    Write(page.Path() / "remote_config_cache.json", std::string(30, 'x'));
    folder.Save();
    EXPECT_EQ(items->items["d.file.posewall.log"], "line 7\nline 8\nline 9\n");
    EXPECT_EQ(items->items.count("d.file.remote_config_cache.json"), 0u)
        << "a cut JSON document would be a damaged one";
}

TEST(StoredFolder, AllFilesTogetherStayWithinTheTotalBound) {
    auto items = std::make_shared<testing_support::MemoryItems>();
    engine::test::TempDir page;
    // Each 70-byte log fits its own bound of 100, so only the total of 30 can force the cut.
    engine::StoredFolder folder(items, "d", page.Path(), 100, 30);
    std::string log;
    for (int i = 0; i < 10; ++i) log += "line " + std::to_string(i) + "\n";
    Write(page.Path() / "a.jsonl", log);
    Write(page.Path() / "b.jsonl", log);
    folder.Save();
    EXPECT_LE(items->items["d.file.a.jsonl"].size() + items->items["d.file.b.jsonl"].size(), 30u);
}

TEST(StoredFolder, FullStorageKeepsTheEarlierCopyAndTriesAgain) {
    auto items = std::make_shared<testing_support::MemoryItems>();
    engine::test::TempDir page;
    engine::StoredFolder folder(items, "d", page.Path());
    Write(page.Path() / "attribution.log", "first\n");
    folder.Save();
    items->writesLeft = 0;
    Write(page.Path() / "attribution.log", "second\n", true);
    folder.Save();
    EXPECT_EQ(items->items["d.file.attribution.log"], "first\n");
    items->writesLeft = -1;
    // No file changed since the failed save, so Save itself must remember that this one is still
    // unsaved.
    folder.Save();
    EXPECT_EQ(items->items["d.file.attribution.log"], "first\nsecond\n");
}

TEST(StoredFolder, AnEditedIndexNamesNoFileOutsideTheFolder) {
    auto items = std::make_shared<testing_support::MemoryItems>();
    engine::test::TempDir root;
    const std::filesystem::path page = root.Path() / "page";
    items->items["d.files"] = "../escaped\nok.log\n";
    // Has contents, so a missing item cannot be why the file is not written.
    items->items["d.file.../escaped"] = "no";
    items->items["d.file.ok.log"] = "yes\n";
    engine::StoredFolder folder(items, "d", page);
    ASSERT_EQ(folder.Restore(), "");
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "escaped"));
    EXPECT_EQ(engine::test::ReadBytes(page / "ok.log"), "yes\n");
}

}  // namespace
