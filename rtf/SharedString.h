#pragma once

// An immutable UTF-8 string that its copies share. A document names a handful of faces and
// links in thousands of formats; each format holds a pointer to the one copy, not a copy.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace rtf {

class SharedString {
public:
    SharedString() = default;
    // Implicit, so that a format's strings are set as plain strings are.
    SharedString(std::string_view text)
        : m_text(text.empty() ? nullptr : std::make_shared<const std::string>(text))
    {
    }
    SharedString(const std::string& text) : SharedString(std::string_view(text)) {}
    SharedString(const char* text) : SharedString(std::string_view(text)) {}

    const std::string& str() const { return m_text ? *m_text : emptyString(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return m_text == nullptr; }
    std::size_t size() const { return m_text ? m_text->size() : 0; }
    const char* data() const { return str().data(); }

    friend bool operator==(const SharedString& left, const SharedString& right)
    {
        return left.m_text == right.m_text || left.str() == right.str();
    }
    friend std::ostream& operator<<(std::ostream& stream, const SharedString& text);

private:
    static const std::string& emptyString();

    std::shared_ptr<const std::string> m_text; ///< null for the empty string
};

} // namespace rtf
