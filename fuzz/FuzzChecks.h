#pragma once

// Checks shared by the fuzz targets; a failed check aborts, which the fuzzer reports with its input.

#include "DocumentInvariants.h"
#include "Rtf.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

/// The invariants Document.h promises.
inline void checkWellFormed(const rtf::Document& document)
{
    const char* broken = testsupport::brokenInvariant(document);
    check(broken == nullptr, broken);
}

} // namespace fuzz
