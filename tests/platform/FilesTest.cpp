/*
 * Tests ReadInputFile, which refuses input over a byte limit, and WriteOutputFile, which replaces
 * a file's content. Each test works in its own temporary folder, whose entries can be listed to
 * show that no helper file stays behind. The pipe cases rely on /proc/self/fd to give an open
 * descriptor a path.
 */
#include "platform/storage/Files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "TestFiles.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

class FilesTest : public ::testing::Test {
protected:
    // Must be declared before dir_, which is initialised from it; members are built in declaration
    // order.
    testing::TempFolder folder_{"files"};
    fs::path dir_ = folder_.path();
    // With an empty path, the names joined to it would land in the current folder, so the test
    // stops before its body runs.
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
};

// Exactly the limit is read; one byte more is refused, from a file or from a pipe alike.
TEST_F(FilesTest, InputIsReadUpToItsLimitAndNoFurther) {
    // The limit is 10 in all cases: 0 and 10 bytes are read, 11 are refused.
    struct Case {
        size_t bytes;
        bool pipe;
        bool read;
    } cases[] = {{0, false, true}, {10, false, true}, {11, false, false},
                 {0, true, true},  {10, true, true},  {11, true, false}};
    for (const auto& c : cases) {
        const std::string content(c.bytes, 'x');
        fs::path file = dir_ / "input";
        int fds[2] = {-1, -1};
        if (c.pipe) {
            ASSERT_EQ(::pipe(fds), 0);
            // Written before anyone reads, which does not block because at most 11 bytes fit
            // easily in the pipe's buffer. The write end is then closed so that the reader meets
            // the end of input instead of waiting.
            ASSERT_EQ(::write(fds[1], content.data(), content.size()), static_cast<ssize_t>(content.size()));
            ::close(fds[1]);
            file = "/proc/self/fd/" + std::to_string(fds[0]);
        } else {
            std::ofstream(file, std::ios::binary) << content;
        }
        auto text = ReadInputFile(file, 10);
        // The path names this descriptor, so it has to stay open until the read is over.
        if (c.pipe) ::close(fds[0]);
        EXPECT_EQ(text.ok(), c.read) << c.bytes << (c.pipe ? " from a pipe" : " from a file");
        if (text) {
            EXPECT_EQ(*text, content);
        } else {
            EXPECT_EQ(text.error(), "larger than 10 bytes");
        }
    }
}

TEST_F(FilesTest, OutputReplacesARegularFileWholeAndKeepsItsPermissions) {
    const fs::path file = dir_ / "out.txt";
    // Longer than the new content, so an overwrite without truncation would leave a tail and fail
    // the comparison.
    std::ofstream(file) << "an older and longer content";
    ::chmod(file.c_str(), 0640);
    auto written = WriteOutputFile(file, "new");
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(ReadBytes(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), (std::set<std::string>{"out.txt"})) << "nothing of the writing is left beside it";

    // A bare name is written in the current folder.
    const fs::path here = fs::current_path();
    // The current folder belongs to the whole process. The check before it is restored is an
    // EXPECT, which does not return early and so cannot skip the restoring.
    fs::current_path(dir_);
    written = WriteOutputFile("bare.txt", "bare");
    EXPECT_TRUE(written) << written.error();
    fs::current_path(here);
    EXPECT_EQ(ReadBytes(dir_ / "bare.txt"), "bare");

    // Joined to the folder, "" and "folder/" give paths that end in a separator and have no file
    // name; "." and ".." name folders.
    for (const char* name : {"", ".", "..", "folder/"}) {
        written = WriteOutputFile(dir_ / name, "x");
        EXPECT_FALSE(written) << name;
        EXPECT_EQ(written.error(), "not a file name") << name;
    }
}

}  // namespace
}  // namespace mirello
