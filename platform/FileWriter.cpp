#include "FileWriter.h"

#include "Exceptions.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each write asks for at most this much, so any shortfall means the device refused bytes.
constexpr std::size_t kChunkSize = 1 << 20;
constexpr int kLinkLimit = 40;
constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;
// Room left for the prefix and suffix of the temporary name within NAME_MAX.
constexpr std::size_t kLongestBaseName = 200;

FileWriter g_systemWriter;
FileWriter* g_writer = &g_systemWriter;

[[noreturn]] void cannotCreate(const QString& fileName)
{
    throw EFCreateError(QStringLiteral("Cannot create file %1").arg(fileName));
}

[[noreturn]] void failedToSave()
{
    throw EWriteError(QStringLiteral("Failed to Save Stream"));
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at, which may not exist yet. Saving replaces
// that file, so the links keep pointing at the document.
std::string followLinks(std::string path)
{
    for (int depth = 0; depth < kLinkLimit; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0)
            return path;
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return path;
}

// Root may write anything, so the write permission bits are what make a file or folder
// read-only here, as the read-only attribute does elsewhere; other users are also
// held to what the system grants them.
bool writable(const std::string& path, const struct stat& status)
{
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// A new file beside the target that disappears unless it was renamed over the target.
class TemporaryFile {
public:
    TemporaryFile(const std::string& folder, const std::string& baseName, const QString& fileName)
    {
        const std::string prefix = folder + "/." + baseName.substr(0, kLongestBaseName) + ".";
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            m_path = prefix + QString::number(QRandomGenerator::global()->generate(), 36).toStdString() + ".tmp";
            m_descriptor = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
            if (m_descriptor >= 0)
                return;
            if (errno != EEXIST)
                break;
        }
        m_path.clear();
        cannotCreate(fileName);
    }

    ~TemporaryFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return m_descriptor; }
    const std::string& path() const { return m_path; }

    /// Closes the file; false when the system reports a late write failure.
    bool close()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return ::close(descriptor) == 0;
    }

    /// The file now has the target's name: nothing is left to remove.
    void release() { m_path.clear(); }

private:
    std::string m_path;
    int m_descriptor = -1;
};

} // namespace

void FileWriter::replaceFile(const QString& fileName, std::string_view bytes)
{
    const std::string target = followLinks(QFile::encodeName(fileName).toStdString());
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || !writable(target, existing)))
        cannotCreate(fileName);
    const std::string folder = folderOf(target);
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)
        || !writable(folder, folderStatus))
        cannotCreate(fileName);

    TemporaryFile temporary(folder, baseNameOf(target), fileName);
    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        [[maybe_unused]] const int owned = ::fchown(temporary.descriptor(), existing.st_uid, existing.st_gid);
        if (::fchmod(temporary.descriptor(), existing.st_mode & 07777) != 0)
            cannotCreate(fileName);
    }

    FileWriter& writer = current();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t wanted = std::min(kChunkSize, bytes.size() - done);
        const ssize_t written = writer.write(temporary.descriptor(), bytes.data() + done, wanted);
        if (written < 0 && errno == EINTR)
            continue;
        // A full disk may show only as a short count, with no error at all.
        if (written < 0 || static_cast<std::size_t>(written) != wanted)
            failedToSave();
        done += wanted;
    }
    if (writer.sync(temporary.descriptor()) != 0 || !temporary.close())
        failedToSave();
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        cannotCreate(fileName);
    temporary.release();

    // The new name is durable only once the folder is synced; the content already is.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

FileWriter& FileWriter::current()
{
    return *g_writer;
}

FileWriter* FileWriter::install(FileWriter* writer)
{
    FileWriter* previous = g_writer == &g_systemWriter ? nullptr : g_writer;
    g_writer = writer ? writer : &g_systemWriter;
    return previous;
}

ssize_t FileWriter::write(int descriptor, const char* data, std::size_t size)
{
    return ::write(descriptor, data, size);
}

int FileWriter::sync(int descriptor)
{
    return ::fsync(descriptor);
}
