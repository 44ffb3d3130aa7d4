#pragma once

#include "Document.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace RichTextBridge::tables {

/// Finds the tables of a QTextDocument for the bridge's extractor, which calls blockStarts() for
/// every block that starts a paragraph, in order, and finish() at the end.
class TableReader {
public:
    /// The tables that lie wholly between the cursor positions `start` and `end`.
    TableReader(const QTextDocument& source, int start, int end);
    ~TableReader();
    bool empty() const;

    /// How many empty paragraphs stand for merged-away cells before the paragraph of `block`;
    /// the bridge adds them, then calls placeholder() for each, then blockStarts().
    std::size_t placeholdersBefore(const QTextBlock& block);
    void placeholder(std::size_t paragraph);
    /// `block` starts paragraph `paragraph` (or continues it after a soft break).
    void blockStarts(const QTextBlock& block, std::size_t paragraph);
    /// The tables whose every cell was seen, outer before inner, in document order.
    std::vector<rtf::Table> finish();

private:
    struct Found;
    struct Waiting {
        std::size_t table = 0;
        std::size_t row = 0;
        std::size_t cell = 0;
    };
    std::vector<std::unique_ptr<Found>> m_found;
    std::unordered_map<int, std::size_t> m_paragraphOfBlock;
    std::unordered_map<int, std::vector<Waiting>> m_placeholdersBefore; ///< by block number
    const std::vector<Waiting>* m_pending = nullptr;
    std::size_t m_pendingIndex = 0;
};

} // namespace RichTextBridge::tables
