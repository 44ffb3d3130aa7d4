#pragma once

// The meeting point of the RTF library's document model and Qt's text engine: the
// only code that sees both. Every property of the model has a place in Qt's formats,
// so a model shown in the editor and taken back out is the model it was:
// - a face keeps its RTF name as the font family; its charset and pitch ride along
//   in user properties, valid only while the family is still that face;
// - sizes are points (half points / 2), indents and spacing are pixels at 96 dpi;
// - an automatic colour is a format with no foreground;
// - a picture is an image resource of the QTextDocument under a unique name, and its
//   image format carries the original bytes and their kind for writing back;
// - a line longer than the text engine can lay out is held as several paragraphs: the
//   paragraph end between two of them carries kSoftBreakProperty in its character
//   format and stands for nothing in the text (see kLongestLine).

#include "Document.h"
#include "bridge/PropertyIds.h"
#include "fonts/FaceStandIns.h"

#include <QStringView>

#include <functional>
#include <vector>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace RichTextBridge {

/// The most characters one paragraph of the editor's document holds when the program fills it:
/// a longer line is shown broken in lines of at most this length. Qt's text engine lays out
/// a paragraph as a whole, for every change in it: past a few thousand characters each key
/// costs more than a frame, past some millions its memory overflows.
inline constexpr int kLongestLine = 4096;

/// The most changes of format one display line of an over-long line holds: Qt shapes every run
/// of one format on its own, again at every key, so a line of thousands of looks costs a key more
/// than a frame even when it is short of kLongestLine. Lines that are not over-long keep all theirs.
inline constexpr int kMostRunsInBrokenLine = 1024;

/// Gives `format` the face `face`, with the RTF charset and pitch that go with it: the one way to
/// set a face, so that a charset and pitch are never read back for a face they do not belong to.
/// A face the user chose is given as chosen; a file's missing faces are given as `faceStandIns` shows them.
void setFace(QTextCharFormat& format, const QString& face, int charset, int pitchAndFamily,
             FaceStandIns::DocumentFaces* faceStandIns = nullptr);

/// True when `document` may hold soft breaks; false when it certainly holds none.
bool mayHoldSoftBreaks(const QTextDocument& document);

/// The cursor positions of the soft breaks from `from` up to `to`, ascending.
std::vector<int> softBreaks(const QTextDocument& document, int from, int to);

/// Inserts plain text at `cursor` (replacing its selection) in one edit block, in the cursor's
/// character and paragraph format; CR LF, LF, CR and U+2029 end a paragraph, and an over-long
/// line is broken as the document files are.
void insertPlainText(QTextCursor& cursor, QStringView text);

/// Inserts `document` at `cursor` (replacing its selection) in one edit block. The
/// formats are complete, so the text looks the same whatever surrounds it.
void insertDocument(QTextCursor& cursor, const rtf::Document& document);

/// Replaces the whole content of `target` by `document`, as one edit block through one cursor.
/// Fill a QTextDocument that no widget shows yet: a shown one lays out as it grows.
/// `progress`, when given, is told now and then how far into the model's text the filling has come.
void fillDocument(QTextDocument& target, const rtf::Document& document,
                  const std::function<void(std::size_t)>& progress = {});

/// The whole of `source` as a model. What has no format of its own takes the
/// document's default font, which is what the reader sees.
rtf::Document toModel(const QTextDocument& source);

/// The characters of `source` from `start` up to `end` (QTextCursor positions) as a model.
rtf::Document toModel(const QTextDocument& source, int start, int end);

/// The selection of `cursor` as a model; empty when nothing is selected.
rtf::Document selectionToModel(const QTextCursor& cursor);

} // namespace RichTextBridge
