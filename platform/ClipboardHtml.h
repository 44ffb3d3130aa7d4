#pragma once

// The HTML the editor exchanges through the clipboard. What is pasted is bounded first, since
// Qt's HTML import takes time that doubles with each table nested in a table; what is copied
// carries its pictures within it, since their names mean something to this editor alone.

#include <QString>
#include <QStringView>

class QTextDocument;
class QTextDocumentFragment;

namespace ClipboardHtml {

/// What `html` on offer pastes as into `document`: a fragment of the markup with its tables and
/// nesting bounded, or an empty one when the markup is too large, to be pasted as text instead.
QTextDocumentFragment pasted(const QString& html, const QTextDocument* document);
/// The text of `html`, for markup too large to import: tags dropped, a line where a block ends,
/// white space run together as a browser shows it, the common entities read.
QString text(QStringView html);
/// The markup of `document`, made for a copy: each picture in it as a data: URL, and when
/// `withinOneParagraph` (the copy holds part of one paragraph) without the paragraph around
/// the text, which would end a paragraph where it is pasted.
QString copied(const QTextDocument& document, bool withinOneParagraph);

} // namespace ClipboardHtml
