// The emulator-aware execv of a cross build's test programs (EmulatedExec.cpp):
// the test program itself started again, as GoogleTest's re-executing death
// tests do to give a test a fresh process, runs through the emulator, and a
// program of the build machine starts as it is.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(EmulatedExec, ReExecutedTestProgramRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(3), testing::ExitedWithCode(3), "");
}

TEST(EmulatedExec, BuildMachineProgramStartsAsItIs)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char shell[] = "sh";
        char option[] = "-c";
        char script[] = "exit 4";
        char* const arguments[] = {shell, option, script, nullptr};
        execv("/bin/sh", arguments);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
}

}  // namespace
