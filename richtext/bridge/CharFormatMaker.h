#pragma once

#include "Document.h"
#include "fonts/FaceStandIns.h"

#include <QFont>
#include <QTextCharFormat>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace RichTextBridge {

/// The kind of face Qt is to stand in for a face named with the RTF pitch and family
/// `pitchAndFamily` (as Windows' lfPitchAndFamily) that this system lacks; AnyStyle when it names no kind.
QFont::StyleHint styleHintFor(int pitchAndFamily);

/// True when the RTF pitch and family `pitchAndFamily` names a face of fixed pitch.
bool isFixedPitch(int pitchAndFamily);

// Qt's formats of a model's character formats. The properties of a face (its name, as
// shown and as named, charset, pitch and kind) are set once per face, in a format every format
// of that face starts from, with every property a format always has already in place: a format
// is then that template copied once, its values written over, with no property list growing
// one property at a time. A document of a hundred thousand formats pays for its faces once.
class CharFormatMaker {
public:
    /// `onScale`: sizes are shown on the scale of SizeSteps, each keeping its exact size.
    /// `faceStandIns`, when given, gives the missing faces of a document as shown; else they are given as named.
    CharFormatMaker(bool onScale, FaceStandIns::DocumentFaces* faceStandIns);

    /// The complete Qt format of `format`, so that text in it looks the same whatever surrounds it.
    QTextCharFormat make(const rtf::CharFormat& format);

private:
    // A face, and the commoner of the properties a format need not have: a format that has
    // them starts from a template that has them too.
    struct Face {
        std::string name;
        int charset;
        int pitchAndFamily;
        rtf::VerticalAlignment vertical;
        bool coloured;
        bool operator==(const Face&) const = default;
    };
    struct FaceHash {
        std::size_t operator()(const Face& face) const
        {
            return std::hash<std::string>()(face.name) ^ std::size_t(face.charset) << 8 ^ std::size_t(face.pitchAndFamily)
                ^ std::size_t(face.vertical) << 20 ^ std::size_t(face.coloured) << 24;
        }
    };

    const QTextCharFormat& faceTemplate(const rtf::CharFormat& format);
    QTextCharFormat madeTemplate(const rtf::CharFormat& format);

    const bool m_onScale;
    FaceStandIns::DocumentFaces* const m_faceStandIns;
    std::unordered_map<Face, QTextCharFormat, FaceHash> m_templates;
    const std::pair<const Face, QTextCharFormat>* m_last = nullptr;
};

} // namespace RichTextBridge
