#include "SharedString.h"

#include <ostream>

namespace rtf {

const std::string& SharedString::emptyString()
{
    static const std::string empty;
    return empty;
}

std::ostream& operator<<(std::ostream& stream, const SharedString& text)
{
    return stream << text.str();
}

} // namespace rtf
