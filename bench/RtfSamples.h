#pragma once

// Generated RTF inputs for the codec benchmarks, one per construct; nothing large is committed.

#include <string>
#include <vector>

namespace bench {

struct Sample {
    std::string name;
    std::string rtf;
};

/// The samples, each about `bytes` long: plain-heavy and dense formatting at full size, the
/// narrower constructs (deep nesting, \u escapes, hex escapes, pictures) as well.
std::vector<Sample> makeSamples(std::size_t bytes);

} // namespace bench
