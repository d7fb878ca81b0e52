#include "core/command_path.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace quorvel {
namespace {

// A path that may travel comes out of the receiver's field splitter as it went in; any other is
// refused with a message that names the cause.
TEST(CommandPath, OnlyPathsTheReceiverReadsBackWholeMayTravel) {
    struct Case {
        std::string path;
        const char* cause;  // in the message; nullptr when the path may travel
    };
    const std::vector<Case> cases = {
        {"/home/山田/工事A.est2", nullptr},
        {"C:\\見積\\工事 B (改).est2", nullptr},
        {"/tmp/a；b.est2", nullptr},  // the full-width one is an ordinary character
        {"/tmp/a\tb.est2", nullptr},
        {"/tmp/a;b.est2", "「;」"},
        {"/tmp/ab.est2;", "「;」"},
        {";", "「;」"},
        {"/tmp/a\nb.est2", "改行"},
        {"/tmp/a\r.est2", "改行"},
        {std::string("/tmp/a\0b.est2", 13), "改行"},
        {"", "ありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string problem = CommandPathProblem(c.path);
        if (c.cause == nullptr) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(GetField("WM_FILESELECT;" + c.path + ";", 2), c.path);
            EXPECT_EQ(GetField("WM_FILEADD;" + c.path + ";2;", 3), "2");
        } else {
            EXPECT_NE(problem.find(c.cause), std::string::npos) << problem;
        }
    }
    // The user sees which file it was.
    EXPECT_NE(CommandPathProblem("/tmp/a;b.est2").find("/tmp/a;b.est2"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
