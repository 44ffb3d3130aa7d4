#pragma once

// An immutable UTF-8 string that its copies share. A document names a handful of faces and
// links in thousands of formats; each format holds a pointer to the one copy, not a copy.

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace rtf {

// One pointer wide, so that a format holding two stays small; the count of owners sits beside the text.
class SharedString {
public:
    SharedString() = default;
    // Implicit, so that a format's strings are set as plain strings are.
    SharedString(std::string_view text) : m_block(text.empty() ? nullptr : new Block{{1}, std::string(text)}) {}
    SharedString(const std::string& text) : SharedString(std::string_view(text)) {}
    SharedString(const char* text) : SharedString(std::string_view(text)) {}
    SharedString(const SharedString& other) noexcept : m_block(other.m_block)
    {
        if (m_block != nullptr)
            m_block->owners.fetch_add(1, std::memory_order_relaxed);
    }
    SharedString(SharedString&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    SharedString& operator=(SharedString other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SharedString()
    {
        if (m_block != nullptr && m_block->owners.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_block;
    }

    const std::string& str() const { return m_block != nullptr ? m_block->text : emptyString(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return m_block == nullptr; }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }

    friend bool operator==(const SharedString& left, const SharedString& right)
    {
        return left.m_block == right.m_block || left.str() == right.str();
    }
    friend std::ostream& operator<<(std::ostream& stream, const SharedString& text);

private:
    struct Block {
        std::atomic<std::size_t> owners;
        const std::string text;
    };
    static const std::string& emptyString();

    Block* m_block = nullptr; ///< null for the empty string
};

} // namespace rtf
