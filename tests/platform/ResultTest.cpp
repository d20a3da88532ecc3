#include "platform/core/Result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/storage/Files.hpp"

namespace mirello {
namespace {

Result<int> Half(int n) {
    if (n % 2) return Fail(std::to_string(n) + " is odd");
    return n / 2;
}

// A failure carries its reason and no value; a value carries no reason; a value that can only move
// (a window, a texture) is handed on whole.
TEST(Result, AValueOrTheReasonThereIsNone) {
    struct Case {
        int n;
        bool ok;
        int half;
        std::string why;
    } cases[] = {{8, true, 4, ""}, {0, true, 0, ""}, {7, false, -1, "7 is odd"}};
    for (const Case& c : cases) {
        const Result<int> r = Half(c.n);
        EXPECT_EQ(r.ok(), c.ok) << c.n;
        EXPECT_EQ(static_cast<bool>(r), c.ok) << c.n;
        EXPECT_EQ(r.error(), c.why) << c.n;
        EXPECT_EQ(r.value_or(-1), c.half) << c.n;
    }

    Result<std::unique_ptr<std::vector<int>>> made = std::make_unique<std::vector<int>>(3, 1);
    ASSERT_TRUE(made);
    EXPECT_EQ((*made)->size(), 3u);
    std::unique_ptr<std::vector<int>> taken = std::move(made).value_or(nullptr);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size(), 3u);
    Result<std::unique_ptr<std::vector<int>>> refused = Fail("no room");
    EXPECT_EQ(std::move(refused).value_or(nullptr), nullptr);

    const Result<void> done, undone = Fail("the disk is full");
    EXPECT_TRUE(done);
    EXPECT_EQ(done.error(), "");
    EXPECT_FALSE(undone);
    EXPECT_EQ(undone.error(), "the disk is full");
}

// A reason from deep down reaches the caller unchanged: a file that cannot be written says why.
TEST(Result, AWriteThatCannotBeDoneSaysWhy) {
    const Result<void> written = WriteOutputFile("/nonexistent-folder-of-mirello/out.txt", "x");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error(), "folder /nonexistent-folder-of-mirello does not exist");
    const Result<std::string> read = ReadInputFile("/nonexistent-folder-of-mirello/in.txt", 10);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error(), "No such file or directory");
}

}  // namespace
}  // namespace mirello
