/*
 * Converts file names between the file system's bytes and QString without losing bytes that are
 * not UTF-8, and tests whether a file exists. Both directions copy runs of ordinary text through
 * Qt's UTF-8 conversion and treat only the escaped bytes singly. For example, the bytes 63 61 66
 * E9 become "caf" and U+DCE9, and turn back into the same four.
 */
#include "SysUtils.h"

#include <sys/stat.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when there is none.
int sequenceLength(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype offset) { return static_cast<unsigned char>(bytes[at + offset]); };
    // Read before any length check, so `at` must lie inside `bytes`.
    const unsigned char lead = byte(0);
    const qsizetype left = bytes.size() - at;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(byte(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(byte(1)) || !isContinuation(byte(2)))
            return 0;
        // E0 80 80 would be an overlong form, and ED A0 80 the surrogate U+D800.
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(byte(1)) || !isContinuation(byte(2)) || !isContinuation(byte(3)))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

bool FileExists(const QString& fileName)
{
    // stat also fails for a dangling link or an unreachable path, which then count as no file.
    struct stat status {};
    return ::stat(encodeFileName(fileName).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

QByteArray encodeFileName(const QString& fileName)
{
    QByteArray bytes;
    bytes.reserve(fileName.size());
    qsizetype plainFrom = 0;
    for (qsizetype at = 0; at < fileName.size(); ++at) {
        const char16_t unit = fileName[at].unicode();
        // A low surrogate after a high one is half of a real character: U+1F4E9 is D83D DCE9, and
        // its DCE9 must not become the byte E9.
        const bool escaped = unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF
            && (at == 0 || !fileName[at - 1].isHighSurrogate());
        if (!escaped)
            continue;
        bytes += QStringView(fileName).mid(plainFrom, at - plainFrom).toUtf8();
        bytes += static_cast<char>(unit - kEscapeBase);
        plainFrom = at + 1;
    }
    bytes += QStringView(fileName).mid(plainFrom).toUtf8();
    return bytes;
}

QString decodeFileName(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype plainFrom = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = sequenceLength(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + plainFrom, at - plainFrom);
        // The byte is at least 0x80 here, since sequenceLength accepts every ASCII byte, so the
        // escape stays within the range that encodeFileName recognises.
        name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at])));
        // Only one byte is skipped; the next may begin a valid sequence.
        plainFrom = ++at;
    }
    name += QString::fromUtf8(bytes.constData() + plainFrom, bytes.size() - plainFrom);
    return name;
}
