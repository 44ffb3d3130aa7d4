/*
 * Finds the installed face that stands in for a missing one and remembers every answer for the
 * life of the process. shownFace fills two tables under one mutex: the answer for each request,
 * and the pairs of named and shown face that showsAs looks up. A pair is therefore known only
 * after shownFace has replaced that face.
 */
#include "ShownFaces.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>

namespace ShownFaces {

namespace {

// Hint and pitch belong to the key because they steer which face Qt falls back to.
struct Request {
    QString face;
    int hint;
    bool fixedPitch;
    bool operator==(const Request&) const = default;
};

size_t qHash(const Request& request, size_t seed = 0)
{
    return qHashMulti(seed, request.face, request.hint, request.fixedPitch);
}

// The document is filled on a thread of its own as well as on the window's.
QMutex mutex;
QHash<Request, QString> answers;
QSet<std::pair<QString, QString>> replaced; ///< {named, shown}
} // namespace

MissingFace missingFacesOf(const std::vector<rtf::CharFormat>& formats)
{
    std::vector<const std::string*> faces;
    for (const rtf::CharFormat& format : formats) {
        if (std::none_of(faces.begin(), faces.end(), [&](const std::string* face) { return *face == format.fontName; }))
            faces.push_back(&format.fontName.str());
        // Stops at the 65th distinct face, which also bounds the linear search above. Installed
        // faces count too.
        if (faces.size() > kMostFaces)
            return MissingFace::AsNamed;
    }
    return MissingFace::ShownAsDrawn;
}

QString shownFace(const QString& face, QFont::StyleHint hint, bool fixedPitch)
{
    if (face.isEmpty())
        return face;
    const Request request {face, int(hint), fixedPitch};
    // Held during the font search as well, so a second thread with the same request waits for the
    // answer instead of searching again.
    const QMutexLocker lock(&mutex);
    if (const auto found = answers.constFind(request); found != answers.constEnd())
        return *found;
    QString shown = face;
    if (!QFontDatabase::hasFamily(face)) {
        const auto requested = [&](const QString& family) {
            QFont font(family);
            font.setStyleHint(hint);
            font.setFixedPitch(fixedPitch);
            return font;
        };
        const QFontInfo drawn(requested(face));
        // Only where the installed face, asked for by name, is drawn just as the missing one.
        const QFontInfo direct(requested(drawn.family()));
        if (!drawn.family().isEmpty() && QFontDatabase::hasFamily(drawn.family()) && direct.family() == drawn.family()
            && direct.styleName() == drawn.styleName() && direct.weight() == drawn.weight()
            && direct.style() == drawn.style()) {
            shown = drawn.family();
            replaced.insert({face, shown});
        }
    }
    answers.insert(request, shown);
    return shown;
}

bool showsAs(const QString& named, const QString& shown)
{
    const QMutexLocker lock(&mutex);
    return replaced.contains({named, shown});
}

} // namespace ShownFaces
