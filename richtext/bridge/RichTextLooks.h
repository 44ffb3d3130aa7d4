#pragma once

// The rarer looks of characters and paragraphs in Qt's formats, and back: underline kinds,
// highlight and shading, capitals, letter spacing, raised text, hidden text, line spacing,
// paragraph backgrounds and the document's default tab stops.
//
// Qt has fewer underline kinds than RTF: a kind shows as the nearest of Qt's styles and rides
// along in kUnderlineKindProperty, valid while Qt's style is still that nearest one.
//
// Qt has no hidden characters. Hidden text is kept out of Qt's text, so that the caret, Find
// and the plain text never meet it, and rides along as a property of the character that
// follows it in its paragraph (kHiddenBeforeProperty), or of the paragraph end when nothing
// follows; only hidden text at the very end of the document goes with the character before it
// (kHiddenAfterProperty). Deleting that character deletes the hidden text with it. What
// cannot leave the text (a picture, a paragraph end) stays shown and keeps kHiddenProperty,
// so that it is saved hidden again.

#include "Document.h"
#include "bridge/PropertyIds.h"

#include <QVariant>

class QTextCharFormat;
class QTextBlockFormat;
class QTextDocument;

namespace RichTextLooks {

// The properties of the rarer looks, listed with all our others in PropertyIds.h.
using RichTextBridge::kUnderlineKindProperty;
using RichTextBridge::kBackgroundKindProperty;
using RichTextBridge::kBaselineOffsetProperty;
using RichTextBridge::kHiddenProperty;
using RichTextBridge::kHiddenBeforeProperty;
using RichTextBridge::kHiddenAfterProperty;
using RichTextBridge::kContextualSpacingProperty;

/// Adds the rarer looks of `format` to `result`.
void applyCharLooks(QTextCharFormat& result, const rtf::CharFormat& format);
/// Reads the rarer looks of `format` into `result`, whose halfPoints are already set.
void readCharLooks(const QTextCharFormat& format, rtf::CharFormat& result);

/// Adds the line spacing and background of `format` to `result`.
void applyParagraphLooks(QTextBlockFormat& result, const rtf::ParagraphFormat& format);
void readParagraphLooks(const QTextBlockFormat& format, rtf::ParagraphFormat& result);

/// The document's default tab stops every `twips`.
void setDefaultTab(QTextDocument& document, int twips);
int defaultTab(const QTextDocument& document);

/// A piece of hidden text for a hidden-text property.
void appendHidden(QVariantList& pieces, QStringView text, const QTextCharFormat& format);
/// True when `format` carries hidden text or is hidden.
bool hasHiddenText(const QTextCharFormat& format);
/// `format` without hidden text and without being hidden: what typed or pasted text takes from
/// the character beside it.
QTextCharFormat withoutHiddenText(QTextCharFormat format);

} // namespace RichTextLooks
