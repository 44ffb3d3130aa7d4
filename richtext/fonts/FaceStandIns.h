#pragma once

// Faces a document names that this system does not have. For every font it needs, Qt looks
// for the face to draw such a face with: fontconfig sorts every installed font against the
// name, and the answer is remembered for only a few dozen names. Each size and look of a
// missing face thus costs the layout that sort and a font engine of its own, and a document
// of thousands of looks in one missing face answers a key in a quarter of a second. Such a
// face is shown as the installed face Qt draws it with, asked once for the whole program; the
// format keeps the face the file names (RichTextBridge::kMetricsFaceProperty) for Save.
//
// Asking costs about what one of Qt's own searches costs. A document is asked for its first
// kMostAsked missing faces, in the order it names them; a face past them is shown as Qt draws
// a name that fontconfig knows nothing of, with the same kind and pitch: what Qt itself draws
// for such a name, found without a search per name. (Only a name fontconfig has a rule for,
// such as "Arial" where only a look-alike is installed, is drawn otherwise by Qt; past the
// first kMostAsked, such a name is shown in its kind's face.) Whether a face is installed is
// looked up in the list of installed faces, read once.

#include <QFont>
#include <QHash>
#include <QString>

namespace FaceStandIns {

/// Missing faces a document is asked for before the rest are given as an unknown name is drawn.
inline constexpr int kMostAsked = 128;

/// True when this system has the face `face` (case aside).
bool installed(const QString& face);

/// The installed face Qt draws `face` with when it is missing, else `face` itself.
QString shownFace(const QString& face, QFont::StyleHint hint, bool fixedPitch);

/// The installed face Qt draws a face with that fontconfig knows nothing of, else an empty string.
QString unknownFaceShown(QFont::StyleHint hint, bool fixedPitch);

/// True when `named` is shown as `shown`: a format shown in `shown` names `named`.
bool showsAs(const QString& named, const QString& shown);

/// The faces of one document as shown: the first kMostAsked missing ones it names as Qt draws
/// each, the rest as Qt draws an unknown name. The same face is always given the same answer.
class DocumentFaces {
public:
    QString shown(const QString& face, QFont::StyleHint hint, bool fixedPitch);

private:
    QHash<QString, bool> m_missing; ///< the missing faces met, true for those asked
};

} // namespace FaceStandIns
