// Any bytes: the reader must neither crash nor break the model's invariants, and must hold no
// more heap than a small multiple of the input.

#include "FuzzChecks.h"
#include "HeapCount.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<rtf::Document> document;
    const std::size_t peak = heapcount::peakOf([&] { document = rtf::readRtf(bytes); });
    fuzz::check(peak <= 32 * size + (64u << 10), "reading holds at most 32 bytes of heap per input byte and 64 KB");
    if (document)
        fuzz::checkWellFormed(*document);
    else
        fuzz::checkWellFormed(rtf::readPlainText(bytes));
    return 0;
}
