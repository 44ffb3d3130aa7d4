#include "FileWriter.h"

#include "Exceptions.h"
#include "SysUtils.h"

#include <QRandomGenerator>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Each write asks for at most this much, so any shortfall means the device refused bytes.
constexpr std::size_t kChunkSize = 1 << 20;
constexpr int kLinkLimit = 40;
constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;
// Room left for the prefix and suffix of the temporary name within NAME_MAX.
constexpr std::size_t kLongestBaseName = 200;
// A temporary is ".NAME.zns-word-XXXX.tmp" beside the document NAME (its first 200 bytes),
// XXXX of letters and digits.
constexpr std::string_view kTemporaryMark = ".zns-word-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// The extended attribute that holds a file's access control list.
constexpr const char* kAccessAcl = "system.posix_acl_access";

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
// that file, so the links keep pointing at the document. A chain that never ends (a loop)
// names no file: nothing is returned.
std::optional<std::string> followLinks(std::string path)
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
    return std::nullopt;
}

// Root may write anything, so the write permission bits are what make a file or folder
// read-only here, as the read-only attribute does elsewhere; other users are also
// held to what the system grants them.
bool writable(const std::string& path, const struct stat& status)
{
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

std::string temporaryPrefix(const std::string& baseName)
{
    std::string prefix = ".";
    prefix.append(baseName, 0, kLongestBaseName);
    prefix.append(kTemporaryMark);
    return prefix;
}

bool isTemporaryOf(std::string_view entry, const std::string& prefix)
{
    if (entry.size() <= prefix.size() + kTemporarySuffix.size() || !entry.starts_with(prefix)
        || !entry.ends_with(kTemporarySuffix))
        return false;
    const std::string_view random = entry.substr(prefix.size(), entry.size() - prefix.size() - kTemporarySuffix.size());
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// A save that was killed leaves its temporary behind. Each save removes the ones of its
// document that are ours (our user's regular files of our name pattern) and that no
// save is writing now: a save holds a lock on its temporary until the rename.
void removeStaleTemporaries(const std::string& folder, const std::string& baseName)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    const std::string prefix = temporaryPrefix(baseName);
    while (const dirent* entry = ::readdir(directory)) {
        if (!isTemporaryOf(entry->d_name, prefix))
            continue;
        const int descriptor = ::openat(::dirfd(directory), entry->d_name,
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(::dirfd(directory), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
        ::close(descriptor);
    }
    ::closedir(directory);
}

// The extended attributes of `source` (its access control list among them) given to the
// file open at `descriptor`, as far as the file system and our rights allow: a name that
// cannot be set (a security label, a trusted attribute) is left as the system made it.
void copyExtendedAttributes(const std::string& source, int descriptor)
{
    std::string names;
    ssize_t length = 0;
    do {
        length = ::listxattr(source.c_str(), nullptr, 0);
        if (length <= 0)
            break;
        names.resize(static_cast<std::size_t>(length));
        length = ::listxattr(source.c_str(), names.data(), names.size());
    } while (length < 0 && errno == ERANGE);
    names.resize(length > 0 ? static_cast<std::size_t>(length) : 0);

    bool copiedAcl = false;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        std::string value;
        ssize_t size = 0;
        do {
            size = ::getxattr(source.c_str(), name, nullptr, 0);
            if (size < 0)
                break;
            value.resize(static_cast<std::size_t>(size));
            size = ::getxattr(source.c_str(), name, value.data(), value.size());
        } while (size < 0 && errno == ERANGE);
        if (size < 0)
            continue;
        if (::fsetxattr(descriptor, name, value.data(), static_cast<std::size_t>(size), 0) == 0
            && std::strcmp(name, kAccessAcl) == 0)
            copiedAcl = true;
    }
    // A folder's default list gives a new file a list of its own; the file replaced had none.
    if (!copiedAcl)
        ::fremovexattr(descriptor, kAccessAcl);
}

// A new file beside the target that disappears unless it was renamed over the target.
class TemporaryFile {
public:
    TemporaryFile(const std::string& folder, const std::string& baseName, const QString& fileName)
    {
        const std::string prefix = folder + "/" + temporaryPrefix(baseName);
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            m_path = prefix + QString::number(QRandomGenerator::global()->generate(), 36).toStdString()
                + std::string(kTemporarySuffix);
            m_descriptor = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
            if (m_descriptor >= 0)
                break;
            if (errno != EEXIST)
                break;
        }
        if (m_descriptor < 0) {
            m_path.clear();
            cannotCreate(fileName);
        }
        // Held by a second descriptor, the lock outlives the close that reports late write
        // failures and lasts until the rename.
        m_lock = ::dup(m_descriptor);
        if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_lock);
            m_lock = -1;
        }
    }

    ~TemporaryFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        if (m_lock >= 0)
            ::close(m_lock);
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
    int m_lock = -1;
};

} // namespace

void FileWriter::replaceFile(const QString& fileName, std::string_view bytes)
{
    const std::optional<std::string> followed = followLinks(encodeFileName(fileName).toStdString());
    if (!followed)
        cannotCreate(fileName);
    const std::string& target = *followed;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Only a missing file is made anew; any other failure (a loop of links, no search
    // permission) leaves the name as it is.
    if (!exists && errno != ENOENT)
        cannotCreate(fileName);
    if (exists && (!S_ISREG(existing.st_mode) || !writable(target, existing)))
        cannotCreate(fileName);
    const std::string folder = folderOf(target);
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)
        || !writable(folder, folderStatus))
        cannotCreate(fileName);

    removeStaleTemporaries(folder, baseNameOf(target));
    TemporaryFile temporary(folder, baseNameOf(target), fileName);
    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        // The mode last, as it also sets the access list's mask.
        [[maybe_unused]] const int owned = ::fchown(temporary.descriptor(), existing.st_uid, existing.st_gid);
        copyExtendedAttributes(target, temporary.descriptor());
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
