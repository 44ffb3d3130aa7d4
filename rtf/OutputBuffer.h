#pragma once

// The writer's output: a byte buffer written through a raw pointer. A densely formatted document
// writes a control word every few bytes; appending each to a std::string costs a capacity check,
// a size update and often a call to memcpy, several times the cost of the bytes themselves.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace rtf {

class OutputBuffer {
public:
    /// The longest piece written through one room() call: a control word with its parameter.
    static constexpr std::size_t kMaxPiece = 64;

    explicit OutputBuffer(std::size_t expected) { m_bytes.resize(std::max(expected, kMaxPiece)); }

    /// Bytes written so far.
    std::size_t size() const { return m_used; }

    /// A pointer to at least `count` writable bytes after the written ones; commit() what was used.
    char* room(std::size_t count)
    {
        if (m_bytes.size() - m_used < count)
            grow(count);
        return m_bytes.data() + m_used;
    }
    /// Marks the bytes up to `end`, a pointer into the last room(), as written.
    void commit(const char* end) { m_used = static_cast<std::size_t>(end - m_bytes.data()); }

    void append(std::string_view text)
    {
        char* output = room(text.size());
        std::memcpy(output, text.data(), text.size());
        m_used += text.size();
    }
    void push(char byte) { *room(1) = byte; ++m_used; }

    /// The written bytes; the buffer is empty afterwards.
    std::string take()
    {
        m_bytes.resize(m_used);
        m_used = 0;
        return std::move(m_bytes);
    }

private:
    void grow(std::size_t count) { m_bytes.resize(std::max(m_bytes.size() * 2, m_used + count)); }

    // Sized to its capacity so that it can be written through a pointer; m_used bytes are valid.
    std::string m_bytes;
    std::size_t m_used = 0;
};

/// Writes the decimal digits of `value` at `output`, which has room for 11 bytes; returns their end.
inline char* writeDecimal(char* output, int value)
{
    // Most parameters are a digit or two (\f1, \fs24, \cf3); std::to_chars serves the rest.
    if (value >= 0 && value < 10) {
        *output = static_cast<char>('0' + value);
        return output + 1;
    }
    if (value >= 10 && value < 100) {
        output[0] = static_cast<char>('0' + value / 10);
        output[1] = static_cast<char>('0' + value % 10);
        return output + 2;
    }
    return std::to_chars(output, output + 11, value).ptr;
}

} // namespace rtf
