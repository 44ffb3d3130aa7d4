#include "FontFaces.h"

namespace rtf::faces {

Face resolve(std::string name, int charset, bool charsetGiven)
{
    return Face{std::move(name), charset, charsetGiven, 0};
}

bool isSymbolFace(std::string_view)
{
    return false;
}

void mapSymbolCharacters(Document&, DocumentBuilder&)
{
}

} // namespace rtf::faces
