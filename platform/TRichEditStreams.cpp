#include "TRichEdit.h"

#include "Exceptions.h"
#include "FileWriter.h"
#include "bridge/RichTextBridge.h"
#include "Rtf.h"
#include "SysUtils.h"
#include "TextEngine.h"

#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadChunk = 1 << 16;

[[noreturn]] void cannotOpen(const QString& fileName)
{
    throw EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor() { ::close(m_descriptor); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Root may read anything, so a file without any read permission bit counts as unreadable
// here, as it does for everyone else.
bool readable(const QByteArray& path, const struct stat& status)
{
    return (status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) != 0 && ::access(path.constData(), R_OK) == 0;
}

// Only a regular file is a document. A FIFO would block the program until a writer came,
// and a device may never end, so neither is read; neither is even opened when the name
// already shows what it is, and the open does not wait in case it changed meanwhile.
std::string readDocumentFile(const QString& fileName)
{
    const QByteArray path = encodeFileName(fileName);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) || !readable(path, status))
        cannotOpen(fileName);
    const int opened = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0)
        cannotOpen(fileName);
    const Descriptor file(opened);
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        cannotOpen(fileName);

    // The size is a hint only: files of the system's pseudo file systems report none.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() + kReadChunk);
        const ssize_t count = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw EReadError(QStringLiteral("Failed to Load Stream"));
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

void TRichEdit::setContent(const rtf::Document& document)
{
    m_engine->show(document);
}

rtf::Document TRichEdit::content() const
{
    return RichTextBridge::toModel(*wholeDocument());
}

void TRichEdit::LoadFromFile(const QString& fileName)
{
    // A large file takes a while to read and show: the pointer says so meanwhile.
    const BusyPointer busy;
    // The file's bytes are let go before Qt's document is built: at its peak, memory holds
    // the model and the document, not the file as well.
    m_engine->open(std::make_shared<rtf::Document>(rtf::readDocument(readDocumentFile(fileName))));
}

QTextDocument* TRichEdit::wholeDocument() const
{
    return &m_engine->wholeDocument();
}

QTextCursor TRichEdit::wholeCursor() const
{
    return m_engine->wholeCursor();
}

bool TRichEdit::filling() const
{
    return m_engine->filling();
}

bool TRichEdit::busy() const
{
    return m_engine->busy();
}

void TRichEdit::SaveToFile(const QString& fileName)
{
    FileWriter::replaceFile(fileName, rtf::writeRtf(content()));
}
