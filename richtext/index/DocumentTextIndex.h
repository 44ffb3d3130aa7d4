#pragma once

// The plain-text index of a document's current state, for Find and the editor's plain text.
// It lives as the document's child. Edits since the last use are gathered into stretches,
// which the next use reads again from the document, so a key costs the index nothing and a
// search after typing costs little more than the search itself; the whole document is read
// again only when the stretches cannot be taken over exactly, or are too many.

#include "index/PlainTextIndex.h"

#include <QObject>

#include <cstddef>
#include <optional>
#include <vector>

class QTextDocument;

class DocumentTextIndex : public QObject {
    Q_OBJECT
public:
    /// The index of `document` as it is now, made on first use and kept up to date from then
    /// on. Safe on a document no view uses yet, from the thread it lives on.
    static const PlainTextIndex& of(QTextDocument& document);

private:
    // A stretch of the index that the document has replaced: [from, end) in the index, and as
    // many characters more in the document as `shift` says. The stretches are apart, in order.
    struct Stretch {
        int from;
        int end;
        int shift;
    };

    // The most stretches gathered; past that the index is read again whole at its next use.
    static constexpr std::size_t kMostStretches = 64;

    explicit DocumentTextIndex(QTextDocument& document);
    const PlainTextIndex& index();
    // `position`, `removed` and `added` count in the document as it was just before this change.
    void changed(int position, int removed, int added);
    // Reads the stretches from the document of `length` characters into the index, the last
    // first, so that the index still counts as it did before each one taken over.
    void takeOverStretches(int length);

    QTextDocument* m_document;
    std::optional<PlainTextIndex> m_index;
    std::vector<Stretch> m_stretches;
};
