/*
 * Checks percent-encoding of text for URLs, and the static list in which opened URLs are recorded
 * instead of being looked at in a browser.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

TEST(Application, PercentEncodeKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Encoding works byte by byte: the two UTF-8 bytes of one accented letter become two escapes,
    // %C3%A9.
    const Case cases[] = {
        {"com.posewall.game", "com.posewall.game"}, {"Az09-._~", "Az09-._~"}, {"a b", "a%20b"},
        {"?&=#/%+", "%3F%26%3D%23%2F%25%2B"},       {"\xC3\xA9", "%C3%A9"},   {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Application::PercentEncode(c.in), c.out) << c.in;
}

TEST(Application, OpenURLRecordsInOrderUntilCleared) {
    engine::Application::ClearOpenedURLs();
    engine::Application::OpenURL("one");
    engine::Application::OpenURL("two");
    EXPECT_EQ(engine::Application::OpenedURLs(), (std::vector<std::string>{"one", "two"}));
    engine::Application::ClearOpenedURLs();
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}
