#pragma once

// Runs a piece of a test in a child process that is killed when it runs past a time limit,
// so that an input that hangs fails its own case instead of stalling the whole run. The
// child's expectations report as usual; its verdict comes back as its exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

namespace testsupport {

/// Runs `function` in a forked child that the alarm signal ends after `limit`; fails the
/// current test, naming `what`, when the child fails, crashes or runs out of time.
template<typename Function>
void runWithTimeLimit(const char* what, std::chrono::seconds limit, Function&& function)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_NE(child, -1) << what;
    if (child == 0) {
        alarm(static_cast<unsigned>(limit.count()));
        // An exception must not reach the child's copy of the test runner, which would go on
        // to run the remaining tests in the child.
        bool threw = false;
        try {
            function();
        } catch (...) {
            threw = true;
            std::fprintf(stderr, "%s: threw an exception\n", what);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(threw || ::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        ADD_FAILURE() << what << ": still running after " << limit.count() << " s";
    else if (WIFSIGNALED(status))
        ADD_FAILURE() << what << ": ended by signal " << WTERMSIG(status);
    else if (WEXITSTATUS(status) != 0)
        ADD_FAILURE() << what << ": failed in the child (see above)";
}

} // namespace testsupport
