#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

/// Gives the test program and its child processes a temporary folder of their own, through
/// TMPDIR, and removes it whole when the program ends. Two things would otherwise stay in
/// the temporary folder after each run: a death test's child runs its test again from the
/// start and ends with _Exit, past the destructor of the fixture's temporary folder; and Qt,
/// without XDG_RUNTIME_DIR, makes its runtime folder there.
class ProgramTemporaryFolder {
public:
    ProgramTemporaryFolder()
    {
        const char* outer = std::getenv("TMPDIR");
        std::string pattern = std::string(outer && *outer ? outer : "/tmp") + "/zns-tests.XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror(pattern.c_str());
            std::exit(1);
        }
        m_path = pattern;
        ::setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~ProgramTemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ProgramTemporaryFolder(const ProgramTemporaryFolder&) = delete;
    ProgramTemporaryFolder& operator=(const ProgramTemporaryFolder&) = delete;

private:
    std::string m_path;
};
