#pragma once

// The fonts of raised and lowered text (superscripts and subscripts) as Qt draws them. Qt's
// text engine draws such text in a font two thirds of its format's size, made anew for each
// stretch of text every time a paragraph is laid out or painted; that font's engine is kept
// only by Qt's font cache, which, once it holds a few hundred engines, lets go of every one that
// no font holds each time it takes a new one. (The engine of a format's own font stays: the
// format holds it.) A paragraph of more raised looks than that loaded each of them through
// fontconfig again at every key. The editor holds the raised fonts of the paragraphs it
// shows, so that their engines stay while the document is shown.

#include <QFont>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTextDocument>

class QTextBlock;

class RaisedFonts {
public:
    /// Holds the raised fonts of `block`, in the document `block` is in.
    void keep(const QTextBlock& block);

    /// The fonts held, with their engines.
    qsizetype size() const { return m_fonts.size(); }

    /// Fonts held past which all are let go, and held again as they are shown.
    static constexpr qsizetype kMostFonts = 4096;

private:
    QPointer<const QTextDocument> m_document; ///< the document the formats below are of
    QSet<int> m_formats;                      ///< Qt format indices looked at
    QHash<QString, QFont> m_fonts;            ///< by QFont::key(): Qt's hash of a font leaves its point size out
};
