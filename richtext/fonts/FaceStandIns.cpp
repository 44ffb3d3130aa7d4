#include "fonts/FaceStandIns.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <optional>

namespace FaceStandIns {

namespace {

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

// A name no installed font and no fontconfig rule has.
const QString& unknownName()
{
    static const QString name = QStringLiteral("ZNS Word No Such Face 5c1d");
    return name;
}

// The document is filled on a thread of its own as well as on the window's.
QMutex mutex;
QHash<Request, QString> answers;
QSet<std::pair<QString, QString>> replaced; ///< {named, shown}
std::optional<QSet<QString>> installedFaces; ///< case folded

// Asking Qt for the family list costs about what asking for one missing face does: once.
const QSet<QString>& installedLocked()
{
    if (!installedFaces) {
        installedFaces.emplace();
        for (const QString& family : QFontDatabase::families()) {
            installedFaces->insert(family.toCaseFolded());
            // "Family [Foundry]" where two foundries make a family: the family alone is one too.
            if (const qsizetype bracket = family.lastIndexOf(QLatin1String(" [")); bracket > 0 && family.endsWith(u']'))
                installedFaces->insert(family.left(bracket).toCaseFolded());
        }
    }
    return *installedFaces;
}

QString askLocked(const QString& face, QFont::StyleHint hint, bool fixedPitch)
{
    const Request request {face, int(hint), fixedPitch};
    if (const auto found = answers.constFind(request); found != answers.constEnd())
        return *found;
    QString shown = face;
    if (!installedLocked().contains(face.toCaseFolded())) {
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

} // namespace

bool installed(const QString& face)
{
    const QMutexLocker lock(&mutex);
    return installedLocked().contains(face.toCaseFolded());
}

QString shownFace(const QString& face, QFont::StyleHint hint, bool fixedPitch)
{
    if (face.isEmpty())
        return face;
    const QMutexLocker lock(&mutex);
    return askLocked(face, hint, fixedPitch);
}

QString unknownFaceShown(QFont::StyleHint hint, bool fixedPitch)
{
    const QMutexLocker lock(&mutex);
    const QString shown = askLocked(unknownName(), hint, fixedPitch);
    return shown == unknownName() ? QString() : shown;
}

bool showsAs(const QString& named, const QString& shown)
{
    const QMutexLocker lock(&mutex);
    return replaced.contains({named, shown});
}

QString DocumentFaces::shown(const QString& face, QFont::StyleHint hint, bool fixedPitch)
{
    if (face.isEmpty() || installed(face))
        return face;
    auto met = m_missing.find(face);
    if (met == m_missing.end())
        met = m_missing.insert(face, m_missing.size() < kMostAsked);
    if (*met)
        return shownFace(face, hint, fixedPitch);
    const QString unknown = unknownFaceShown(hint, fixedPitch);
    if (unknown.isEmpty())
        return face;
    const QMutexLocker lock(&mutex);
    replaced.insert({face, unknown});
    return unknown;
}

} // namespace FaceStandIns
