// How a document file is replaced, beyond its bytes: what a killed save leaves and the
// next save removes, names whose bytes are not UTF-8, links that never end, and the
// extended attributes and access list of the file replaced.

#include "Exceptions.h"
#include "FileWriter.h"
#include "SysUtils.h"
#include "TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Uses the system calls directly, so a path whose bytes are not UTF-8 reaches the kernel
// unchanged. A file that cannot be opened gives a marker text, so that a missing file does not
// compare equal to an empty one.
QByteArray bytesOf(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return "<unreadable>";
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, count);
    ::close(descriptor);
    return bytes;
}

// Returns void because the ASSERT macros need it. A failed ASSERT marks the test as failed but
// leaves just this helper, so the calling test goes on.
void writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ASSERT_EQ(::write(descriptor, bytes.constData(), bytes.size()), bytes.size());
    ::close(descriptor);
}

// The folder's entries as the file system's bytes, dot files included, in byte order.
QByteArrayList entriesOf(const QByteArray& folder)
{
    QByteArrayList names;
    if (DIR* directory = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(directory))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(directory);
    }
    // readdir promises no order, so the names are sorted to be compared with a written-out list.
    // '.' sorts before letters, which puts a dot-named temporary ahead of lettera.rtf.
    std::sort(names.begin(), names.end());
    return names;
}

// Turns the two exceptions a failed save may raise into their message. A save that succeeds gives
// a null string, which cannot equal an expected message; an exception of another type goes on to
// the test framework.
QString failureOf(const QString& fileName, std::string_view bytes)
{
    try {
        FileWriter::replaceFile(fileName, bytes);
    } catch (const EFCreateError& failure) {
        return failure.message();
    } catch (const EWriteError& failure) {
        return failure.message();
    }
    return QString();
}

// A writer that kills its own process once part of the file is written, as the user's
// kill or a power cut would stop a save.
class KilledMidWay : public FileWriter {
public:
    ssize_t write(int descriptor, const char* data, std::size_t size) override
    {
        // The first call passes through and is counted; the second dies before it writes anything.
        // The save must therefore need at least two calls, or the child would live to the end.
        if (m_written > 0)
            ::raise(SIGKILL);
        const ssize_t written = FileWriter::write(descriptor, data, size);
        m_written += written;
        return written;
    }

private:
    ssize_t m_written = 0;
};

// Gives each test a folder of its own, so that the listings hold just what that test made. path()
// appends the name as raw bytes and does not decode it, which lets a test use names that are not
// UTF-8.
class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QByteArray path(const QByteArray& name) const { return QFile::encodeName(m_folder.path()) + '/' + name; }

    TemporaryFolder m_folder;
};

} // namespace

TEST(FileNames, EveryByteSequenceSurvivesTheTripThroughAName)
{
    struct Case {
        const char* behaviour;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain ASCII", "lettera.rtf"},
        {"UTF-8 letters and a character beyond the basic plane", "caff\xc3\xa8 \xe2\x82\xac \xf0\x9f\x98\x80.rtf"},
        {"bytes of another code page", "bad\xff\xfe.rtf"},
        {"Latin-1 letters", "citt\xe0 e perch\xe9.txt"},
        {"an overlong form", "\xc0\xaf"},
        {"an encoded surrogate", "\xed\xa0\x80x"},
        {"a sequence cut short", "a\xe2\x82"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
        {"a continuation byte alone", "\x80z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const QString name = decodeFileName(c.bytes);
        EXPECT_EQ(encodeFileName(name), c.bytes);
        // fromUtf8 puts U+FFFD in place of malformed bytes, so encoding again gives other bytes.
        // The comparison thus picks out the cases that are valid UTF-8, and those must decode to
        // ordinary text.
        if (QString::fromUtf8(c.bytes).toUtf8() == c.bytes) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << "UTF-8 reads as itself";
        }
    }
    // A byte that does not belong to valid UTF-8 is kept as a lone surrogate, 0xDC00 plus the
    // byte: 0xFF becomes U+DCFF and 0xFE becomes U+DCFE. Valid text holds no lone surrogates, so
    // the way back is unambiguous.
    EXPECT_EQ(decodeFileName("bad\xff\xfe.rtf"), QString::fromUtf16(u"bad\xdcff\xdcfe.rtf"));
}

TEST_F(FileWriterTest, NameThatIsNotUtf8IsSavedOverAtItsOwnBytes)
{
    const QByteArray file = path("bad\xff\xfe.rtf");
    writeBytes(file, "{\\rtf1 vecchio}");
    const QString name = decodeFileName(file);
    ASSERT_TRUE(FileExists(name));
    FileWriter::replaceFile(name, "{\\rtf1 nuovo}");
    EXPECT_EQ(bytesOf(file), "{\\rtf1 nuovo}");
    // One entry under the same bytes shows that the save neither made a second file under a
    // re-encoded name nor left its temporary behind.
    EXPECT_EQ(entriesOf(QFile::encodeName(m_folder.path())), QByteArrayList{"bad\xff\xfe.rtf"});
}

TEST_F(FileWriterTest, KilledSaveLeavesATemporaryThatTheNextSaveRemoves)
{
    const QByteArray document = path("lettera.rtf");
    writeBytes(document, "{\\rtf1 vecchio}");
    // 3 MiB, large enough that the save takes more than one write call, which KilledMidWay depends
    // on.
    const std::string large(3 << 20, 'a');

    // The child has its own copy of the process's memory, so installing the killing writer there
    // leaves the parent's writer as it was for the later save.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static KilledMidWay writer;
        FileWriter::install(&writer);
        FileWriter::replaceFile(decodeFileName(document), large);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by a signal proves that the save was cut off. Had it run to its end, the child would
    // have exited with 0 and the rest of the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));

    const QByteArray folder = QFile::encodeName(m_folder.path());
    const QByteArrayList left = entriesOf(folder);
    ASSERT_EQ(left.size(), 2) << left.join(' ').constData();
    const QByteArray temporary = left.front();
    EXPECT_TRUE(temporary.startsWith(".lettera.rtf.zns-word-") && temporary.endsWith(".tmp"))
        << temporary.constData() << " follows the pattern the README gives";
    EXPECT_EQ(bytesOf(document), "{\\rtf1 vecchio}");

    // Beside it: a save of the same document running now (its temporary locked), another
    // document's temporary, a file of the user's that only looks alike, and a link.
    const QByteArray running = path(".lettera.rtf.zns-word-running.tmp");
    writeBytes(running, "in corso");
    // flock ties the lock to this open file description, so another open of the file conflicts
    // with it even within this process. The descriptor has to stay open until the save below has
    // returned.
    const int held = ::open(running.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    writeBytes(path(".altra.rtf.zns-word-abc.tmp"), "altro documento");
    writeBytes(path(".lettera.rtf.backup.tmp"), "dell'utente");
    // The name fits the temporary's pattern, but the link leads to the document itself.
    ASSERT_EQ(::symlink("lettera.rtf", path(".lettera.rtf.zns-word-link.tmp").constData()), 0);

    FileWriter::replaceFile(decodeFileName(document), "{\\rtf1 nuovo}");
    ::close(held);
    EXPECT_EQ(bytesOf(document), "{\\rtf1 nuovo}");
    // Of the entries there before the save, just the killed save's temporary has gone; each of the
    // others differs from it in one respect and stays.
    EXPECT_EQ(entriesOf(folder), (QByteArrayList{".altra.rtf.zns-word-abc.tmp", ".lettera.rtf.backup.tmp",
                                                 ".lettera.rtf.zns-word-link.tmp", ".lettera.rtf.zns-word-running.tmp",
                                                 "lettera.rtf"}));
}

TEST_F(FileWriterTest, LoopOfLinksFailsAndStaysALink)
{
    // The targets are relative, so they resolve inside the test's folder: a.rtf leads to b.rtf and
    // back, and self.rtf leads to itself.
    ASSERT_EQ(::symlink("b.rtf", path("a.rtf").constData()), 0);
    ASSERT_EQ(::symlink("a.rtf", path("b.rtf").constData()), 0);
    ASSERT_EQ(::symlink("self.rtf", path("self.rtf").constData()), 0);
    for (const QByteArray& name : {QByteArray("a.rtf"), QByteArray("self.rtf")}) {
        const QString fileName = decodeFileName(path(name));
        EXPECT_EQ(failureOf(fileName, "{\\rtf1 nuovo}"), QStringLiteral("Cannot create file ") + fileName);
    }
    struct stat status {};
    for (const QByteArray& name : {QByteArray("a.rtf"), QByteArray("b.rtf"), QByteArray("self.rtf")}) {
        // lstat looks at the link itself; stat would follow the loop and fail.
        ASSERT_EQ(::lstat(path(name).constData(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << name.constData() << " is still a link";
    }
    EXPECT_EQ(entriesOf(QFile::encodeName(m_folder.path())).size(), 3) << "no file was left beside them";
}

TEST_F(FileWriterTest, ReplacedFileKeepsItsExtendedAttributesAndAccessList)
{
    const QByteArray document = path("condiviso.rtf");
    writeBytes(document, "{\\rtf1 vecchio}");
    ::chmod(document.constData(), 0640);
    const QByteArray note = "rivedere";
    // The attribute is the subject of the test, so a file system that refuses it skips the test
    // instead of failing it.
    if (::setxattr(document.constData(), "user.zns.nota", note.constData(), note.size(), 0) != 0)
        GTEST_SKIP() << "the file system here keeps no user attributes: " << std::strerror(errno);
    // user::rw- user:4242:r-- group::r-- mask::r-- other::---, as the kernel stores it.
    struct Entry {
        // Two 16-bit fields and one of 32 bits make 8 bytes without padding, so the array can be
        // appended as raw memory: 4 bytes of version and 5 entries of 8 give 44 bytes.
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    const uint32_t version = 2;
    // Just the entry for user 4242 names somebody; the others carry ~0u, the id that stands for
    // none.
    const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 4, 4242}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
    QByteArray acl(reinterpret_cast<const char*>(&version), sizeof version);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    // A file system may take user attributes and still refuse access lists. The test then goes on
    // without the list and leaves out its comparison.
    const bool hasAcl = ::setxattr(document.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) == 0;

    FileWriter::replaceFile(decodeFileName(document), "{\\rtf1 nuovo}");
    EXPECT_EQ(bytesOf(document), "{\\rtf1 nuovo}");
    char value[256] = {};
    const ssize_t length = ::getxattr(document.constData(), "user.zns.nota", value, sizeof value);
    // getxattr returns -1 on failure; taken as length 0 it gives an empty array, which differs
    // from the note and fails the check.
    EXPECT_EQ(QByteArray(value, std::max<ssize_t>(length, 0)), note);
    if (hasAcl) {
        char stored[256] = {};
        const ssize_t size = ::getxattr(document.constData(), "system.posix_acl_access", stored, sizeof stored);
        EXPECT_EQ(QByteArray(stored, std::max<ssize_t>(size, 0)), acl) << "the access list is the one it had";
    }
    struct stat status {};
    ::stat(document.constData(), &status);
    // With an access list, the group bits of the mode show the mask. The mask here is r--, so the
    // mode reads 0640 with the list or without it.
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // A file that had no list gets none, whatever the folder gives new files.
    const QByteArray plain = path("semplice.rtf");
    writeBytes(plain, "{\\rtf1 vecchio}");
    FileWriter::replaceFile(decodeFileName(plain), "{\\rtf1 nuovo}");
    // With size 0, getxattr just reports the attribute's length; a negative result means that
    // there is none to read.
    EXPECT_LT(::getxattr(plain.constData(), "system.posix_acl_access", nullptr, 0), 0);
}
