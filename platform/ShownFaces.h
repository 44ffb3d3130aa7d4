#pragma once

// Faces a document names that this system does not have. For every font it needs, Qt looks
// for the face to draw such a face with: fontconfig sorts every installed font against the
// name, and the answer is remembered for only a few dozen names. Each size and look of a
// missing face thus costs the layout that sort and a font engine of its own, and a document
// of thousands of looks in one missing face answers a key in a quarter of a second. Such a
// face is shown as the installed face Qt draws it with, asked once for the whole program; the
// format keeps the face the file names (RichTextBridge::kMetricsFaceProperty) for Save.
// Asking costs about what Qt's own search costs, so a document that names more than a few
// dozen faces keeps them all as named, and Qt searches as before.

#include "Document.h"

#include <QFont>
#include <QString>

#include <vector>

namespace ShownFaces {

/// How a format is given a face this system is missing.
enum class MissingFace { ShownAsDrawn, AsNamed };

/// Distinct faces a document names past which its missing faces are given as named.
inline constexpr std::size_t kMostFaces = 64;

/// How the formats of a document with `formats` are given a missing face.
MissingFace missingFacesOf(const std::vector<rtf::CharFormat>& formats);

/// The installed face Qt draws `face` with when it is missing, else `face` itself.
QString shownFace(const QString& face, QFont::StyleHint hint, bool fixedPitch);

/// True when `named` is shown as `shown`: a format shown in `shown` names `named`.
bool showsAs(const QString& named, const QString& shown);

} // namespace ShownFaces
