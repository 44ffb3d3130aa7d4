// Read, write, read again: the second reading shows the same content as the first, and the
// writer's output is 7-bit ASCII.

#include "FuzzChecks.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<rtf::Document> first = rtf::readRtf(bytes);
    // Bytes that are not RTF have nothing to round-trip, so they count as a pass.
    if (!first)
        return 0;
    const std::string written = rtf::writeRtf(*first);
    // Without the cast, a signed char holding 0xE9 would compare as -23 and slip under 0x80.
    fuzz::check(std::all_of(written.begin(), written.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }),
                "the writer writes ASCII");
    const std::optional<rtf::Document> second = rtf::readRtf(written);
    // A failed check aborts, so *second below is reached only when it holds a document.
    fuzz::check(second.has_value(), "the writer's output is RTF");
    fuzz::checkWellFormed(*second);
    // Note numbers may differ between the two readings, so the marks are taken out of both before
    // comparing.
    fuzz::check(testsupport::withoutNoteMarks(*first).sameContent(testsupport::withoutNoteMarks(*second)),
                "read(write(read(x))) shows what read(x) shows, but for the numbers of notes");
    fuzz::check(rtf::parts::sameParts(first->parts, second->parts),
                "read(write(read(x))) keeps the page, information, headers and notes read(x) kept");
    return 0;
}
