// Any bytes: the reader must neither crash nor break the model's invariants, and must hold no
// more heap than a small multiple of the input.

#include "FuzzChecks.h"
#include "Codepage.h"
#include "HeapCount.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

// The converters of the double-byte pages are opened once a process, and opening one loads the
// system's conversion module: a one-time cost, not one of the input that happens to come first.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const int page : {932, 936, 949, 950})
        rtf::codepage::decodeDoubleByte(page, "\x81\x40");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<rtf::Document> document;
    const std::size_t peak = heapcount::peakOf([&] { document = rtf::readRtf(bytes); });
    // Each open group keeps the state it will return to, and the stack of them grows by doubling:
    // nesting costs a few hundred bytes a brace, everything else at most 32 bytes an input byte.
    const std::size_t braces = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '{'));
    fuzz::check(peak <= 32 * size + 384 * braces + (64u << 10),
                "reading holds at most 32 bytes of heap per input byte, 384 per brace, and 64 KB");
    if (document)
        fuzz::checkWellFormed(*document);
    else
        fuzz::checkWellFormed(rtf::readPlainText(bytes));
    return 0;
}
