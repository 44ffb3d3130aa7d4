#pragma once

// Checks shared by the fuzz targets; a failed check aborts, which the fuzzer reports with its input.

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
    check(!document.charFormats.empty() && !document.paragraphFormats.empty(), "format tables are not empty");
    check(!document.runs.empty() && document.runs.front().start == 0, "the first run starts at 0");
    for (std::size_t index = 0; index < document.runs.size(); ++index) {
        check(document.runs[index].format < document.charFormats.size(), "run format in range");
        if (index > 0) {
            check(document.runs[index - 1].start < document.runs[index].start, "runs sorted and not empty");
            check(document.runs[index - 1].format != document.runs[index].format, "adjacent runs differ");
        }
    }
    std::size_t ends = 0;
    std::size_t objects = 0;
    for (const char16_t character : document.text) {
        ends += character == rtf::kParagraphEnd ? 1 : 0;
        objects += character == rtf::kObject ? 1 : 0;
    }
    check(document.paragraphs.size() == ends + 1, "one paragraph format per paragraph");
    check(document.pictures.size() == objects, "one picture per object character");
    for (const std::uint32_t format : document.paragraphs)
        check(format < document.paragraphFormats.size(), "paragraph format in range");
}

} // namespace fuzz
