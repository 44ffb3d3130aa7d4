#pragma once

// The text engine as one view uses it. A QTextEdit that shows documents of the RTF model owns
// one of these and goes through it for what the engine decides: how a document is filled (at
// once, or a large one in stages while its first screens are shown), when the whole document
// must be waited for, which layout a document gets (the one that lays out what is shown, for a
// large document of paragraphs), where the caret goes after a large insertion, the plain-text
// index Find searches, and the raised fonts of the paragraphs painted. Keys that need layout
// not done yet are held by the engine on its own (LayoutCatchUp), as long as it lives.
//
// The view stays a plain QTextEdit here: its QTextEdit::document() is the document shown,
// which while a large file fills is its first screens only; wholeDocument() is the whole one.

#include "fonts/RaisedFonts.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTextCursor>

#include <memory>

class LayoutCatchUp;
class PlainTextIndex;
class QTextDocument;
class QTextEdit;
class StagedFill;
namespace rtf {
struct Document;
}

class TextEngine : public QObject {
    Q_OBJECT
public:
    /// The engine of `view`, its child; it watches the view's keys from now on.
    explicit TextEngine(QTextEdit& view);

    /// A new, empty document with the settings of the one shown, owned by the view.
    QTextDocument* newDocument() const;
    /// Shows `document` in place of the one shown, filled whole before the view shows it; a
    /// document the view owned is deleted.
    void show(const rtf::Document& document);
    /// Shows `document`: a small one as show() does; a large one (StagedFill::worthStaging) by
    /// its first screens at once, and whole once it is built on a thread of its own, with its
    /// plain text indexed there too. The model is given up to that thread.
    void open(std::shared_ptr<rtf::Document> document);

    /// The document, whole: a large one still being built is waited for, under the busy
    /// pointer, and shown first.
    QTextDocument& wholeDocument();
    /// The view's cursor in the whole document (see wholeDocument()).
    QTextCursor wholeCursor();
    /// True while a large document is being built, and until what the user did meanwhile has
    /// been done to it.
    bool filling() const;
    /// True while the user's input waits for the engine (a fill, or a layout a key needs); the
    /// window answers meanwhile.
    bool busy() const;

    /// Before inserting `characters` at the view's caret: for a large insertion
    /// (Thresholds::kLargeInsertion) the view lets go of its caret, which moved along to the
    /// end would have the text above it laid out at the next repaint.
    void prepareInsertion(qsizetype characters);
    /// After inserting `characters` from `start` to `end`, places the caret at `end` and shows
    /// it. A document grown as large as one that opens in stages gets the layout of what is
    /// shown; after a large insertion into any other, the caret goes there once Qt's layout has
    /// reached it (CaretReveal).
    void placeCaretAfterInsertion(int start, const QTextCursor& end, qsizetype characters);

    /// The plain-text index of the whole document as it is now.
    const PlainTextIndex& textIndex();

    /// Holds the raised fonts of the paragraphs the view shows (RaisedFonts.h); meant for each
    /// paint, it looks again only once something else may be shown.
    void keepShownFontsRaised();

signals:
    /// The whole document of a large file is about to take its first screens' place, with the
    /// caret and the view kept; what was worked out for the document shown is stale.
    void wholeDocumentArriving();

private:
    /// Shows the whole document in place of its first screens, the caret and view kept.
    void showFilled(QTextDocument* filled);
    /// Gives `document`, a large one of paragraphs alone, the layout that lays out what is shown.
    void layOutWhatIsShown(QTextDocument& document);

    QTextEdit& m_view;
    StagedFill* m_fill = nullptr; ///< made with the first large document
    LayoutCatchUp* m_layoutCatchUp;
    RaisedFonts m_raisedFonts; ///< those of the paragraphs shown
    struct {
        QPointer<const QTextDocument> document;
        int revision = -1;
        QPoint scrolled;
        QSize size;
    } m_raisedLook; ///< what was shown when the raised fonts were last looked for
};
