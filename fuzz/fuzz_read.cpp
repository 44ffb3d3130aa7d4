// Any bytes: the reader must neither crash nor break the model's invariants.

#include "FuzzChecks.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::optional<rtf::Document> document = rtf::readRtf(bytes))
        fuzz::checkWellFormed(*document);
    else
        fuzz::checkWellFormed(rtf::readPlainText(bytes));
    return 0;
}
