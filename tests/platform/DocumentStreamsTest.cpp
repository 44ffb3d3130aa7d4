/*
 * Checks how TRichEdit saves to and loads from files: the round trip of formatted text, the
 * reading of plain text, and above all that a failed load keeps the document and a failed save
 * keeps the old file and its folder. The fixture gives each test its own folder and an editor
 * filled by formattedSample(). Failures come from real permissions, FIFOs, devices and a small
 * tmpfs, or from FullDiskWriter, which is installed in FileWriter for one save and then taken out.
 * failureOf() turns the expected exception into its message, and bytesOf() and entriesOf() then
 * show what is on disk.
 */
#include "Exceptions.h"
#include "FileWriter.h"
#include "Rtf.h"
#include "TRichEdit.h"
#include "TestFiles.h"

#include <QPointer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hidden and system entries are listed too, so a leftover temporary file with a dot name, or a
// FIFO, shows up when two listings are compared.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Gives the permission bits without the file type. stat follows links, so a link's name gives its
// target's bits; if stat fails the result is 0, which no check here expects.
mode_t modeOf(const QString& fileName)
{
    struct stat status {};
    ::stat(QFile::encodeName(fileName).constData(), &status);
    return status.st_mode & 07777;
}

// The failure `action` throws: its kind and message, or empty when it throws none.
template <typename Kind>
QString failureOf(const std::function<void()>& action)
{
    try {
        // An exception of another kind passes through and fails the test, so the kind is checked
        // along with the message.
        action();
    } catch (const Kind& failure) {
        return failure.message();
    }
    return QString();
}

// Two paragraphs: plain "Caffè " with a bold "forte" of 16 points (32 half-points), then a centred
// "centrato". The builder applies the format last set to the text appended after it, so the order
// of calls matters. The last paragraph is not ended, and the plain text therefore has a single
// line break.
rtf::Document formattedSample()
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    rtf::CharFormat plain;
    plain.fontName = "Arial";
    builder.setCharFormat(plain);
    builder.appendText(u"Caff\u00e8 ");
    rtf::CharFormat bold = plain;
    bold.bold = true;
    bold.color = {255, 0, 0, false};
    bold.halfPoints = 32;
    builder.setCharFormat(bold);
    builder.appendAscii("forte");
    builder.endParagraph();
    rtf::ParagraphFormat centred;
    centred.alignment = rtf::Alignment::Center;
    builder.setParagraphFormat(centred);
    builder.setCharFormat(plain);
    builder.appendAscii("centrato");
    return document;
}

class DocumentStreams : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_editor.setContent(formattedSample());
    }

    QString path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_folder;
    TRichEdit m_editor;
};

// A FileWriter whose disk fills up after `room` bytes, reporting it the ways a real one does.
class FullDiskWriter : public FileWriter {
public:
    // ShortCount writes part of a piece and says so, NoSpace refuses the piece that does not fit,
    // and FailedSync takes all writes and fails when they are synced.
    enum class Report { ShortCount, NoSpace, FailedSync };

    FullDiskWriter(std::size_t room, Report report) : m_room(room), m_report(report) {}

    ssize_t write(int descriptor, const char* data, std::size_t size) override
    {
        // With room for 100 bytes, ShortCount cuts a write of 1000 to 100 and returns that count
        // without an error; the next write finds no room and fails with ENOSPC, as on a real disk.
        if (m_report != Report::FailedSync && size > m_room) {
            if (m_report == Report::NoSpace || m_room == 0) {
                errno = ENOSPC;
                return -1;
            }
            size = m_room;
        }
        // FailedSync lets through writes larger than the room; without the minimum the unsigned
        // count would wrap round to a huge value.
        m_room -= std::min(size, m_room);
        return FileWriter::write(descriptor, data, size);
    }

    int sync(int descriptor) override
    {
        if (m_report == Report::FailedSync) {
            errno = EIO;
            return -1;
        }
        return FileWriter::sync(descriptor);
    }

private:
    std::size_t m_room;
    Report m_report;
};

} // namespace

TEST_F(DocumentStreams, SavedFileOpensWithTheSameTextAndFormatting)
{
    m_editor.SaveToFile(path("doc.zwx"));
    EXPECT_TRUE(bytesOf(path("doc.zwx")).startsWith("{\\rtf1"));

    TRichEdit other;
    other.LoadFromFile(path("doc.zwx"));
    EXPECT_TRUE(other.content().sameContent(m_editor.content()));
    // The text is also compared with a literal, because the comparison above would pass if both
    // editors held the same wrong content.
    EXPECT_EQ(other.wholeDocument()->toPlainText(), QStringLiteral("Caff\u00e8 forte\ncentrato"));
    EXPECT_EQ(entriesOf(m_folder.path()), QStringList{QStringLiteral("doc.zwx")}) << "no temporary file left";
}

TEST_F(DocumentStreams, EmptyDocumentSavesAsRtfWithoutText)
{
    m_editor.clear();
    m_editor.SaveToFile(path("empty.rtf"));
    const rtf::Document read = rtf::readDocument(bytesOf(path("empty.rtf")).toStdString());
    EXPECT_TRUE(read.text.empty());
    // The editor is filled again first, so that finding it empty afterwards proves the load
    // replaced its text.
    m_editor.setContent(formattedSample());
    m_editor.LoadFromFile(path("empty.rtf"));
    EXPECT_TRUE(m_editor.wholeDocument()->isEmpty());
}

TEST_F(DocumentStreams, FileThatIsNotRtfOpensAsPlainTextLineByLine)
{
    struct Case {
        const char* behaviour;
        QByteArray bytes;
        QStringList lines;
    };
    // In the mixed row CR LF counts as one break and the LF after it as another, which gives the
    // empty line. The byte e8 before a space is not valid UTF-8, so that row is read as
    // Windows-1252, where 80 is the euro sign; c3 a8 is valid UTF-8 for è. The look-alike differs
    // from the RTF signature in its last letter.
    const Case cases[] = {
        {"CR LF", "uno\r\ndue\r\ntre", {"uno", "due", "tre"}},
        {"LF", "uno\ndue\ntre", {"uno", "due", "tre"}},
        {"CR", "uno\rdue\rtre", {"uno", "due", "tre"}},
        {"mixed, with an empty line", "uno\r\n\ndue\rtre", {"uno", "", "due", "tre"}},
        {"Windows-1252", "caff\xe8 \x80", {QStringLiteral("caff\u00e8 \u20ac")}},
        {"UTF-8", "caff\xc3\xa8", {QStringLiteral("caff\u00e8")}},
        {"RTF look-alike", "{\\rtx not rtf}", {"{\\rtx not rtf}"}},
    };
    for (const Case& c : cases) {
        writeBytes(path("plain.txt"), c.bytes);
        m_editor.LoadFromFile(path("plain.txt"));
        QStringList lines;
        // Goes block by block, so that a line too many or too few shows in the list.
        for (QTextBlock block = m_editor.wholeDocument()->begin(); block.isValid(); block = block.next())
            lines << block.text();
        EXPECT_EQ(lines, c.lines) << c.behaviour;
    }
}

TEST_F(DocumentStreams, EachOpenReleasesTheDocumentItReplaces)
{
    writeBytes(path("plain.txt"), "uno\ndue");
    // A QPointer turns null when its object is deleted, so the test can ask about the old document
    // without touching it.
    QPointer<QTextDocument> first = m_editor.wholeDocument();
    for (int open = 0; open < 5; ++open)
        m_editor.LoadFromFile(path("plain.txt"));
    EXPECT_TRUE(first.isNull());
    // After five loads the editor has one document as a child: the replaced ones do not pile up.
    EXPECT_EQ(m_editor.findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(DocumentStreams, FileThatCannotBeOpenedLeavesTheDocumentAsItWas)
{
    writeBytes(path("secret.rtf"), "{\\rtf1 secret}");
    ::chmod(QFile::encodeName(path("secret.rtf")).constData(), 0);
    // Opening a FIFO for reading normally waits for a writer, so a load that did not refuse it
    // could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0666), 0);
    QDir(m_folder.path()).mkdir(QStringLiteral("folder"));
    // The devices can be opened, but /dev/zero has no end and /dev/null would read as an empty
    // document. Both must be refused like the folder and the empty name.
    const QString names[] = {
        path("missing.rtf"), path("secret.rtf"), path("folder"), path("pipe"), QStringLiteral("/dev/null"),
        QStringLiteral("/dev/zero"), QString(),
    };
    const rtf::Document before = m_editor.content();
    for (const QString& name : names) {
        EXPECT_EQ(failureOf<EFOpenError>([&] { m_editor.LoadFromFile(name); }),
                  QStringLiteral("Cannot open file ") + name);
        EXPECT_TRUE(m_editor.content().sameContent(before)) << name.toStdString();
    }
}

TEST_F(DocumentStreams, ReadErrorIsAFailedLoadThatKeepsTheDocument)
{
    // Reading a process's memory from address 0 fails with EIO: a regular file that cannot be read.
    const rtf::Document before = m_editor.content();
    // The file opens, and the error comes with the first read: hence EReadError with its own
    // message and not EFOpenError.
    EXPECT_EQ(failureOf<EReadError>([&] { m_editor.LoadFromFile(QStringLiteral("/proc/self/mem")); }),
              QStringLiteral("Failed to Load Stream"));
    EXPECT_TRUE(m_editor.content().sameContent(before));
}

TEST_F(DocumentStreams, SaveThatCannotCreateLeavesEverythingAsItWas)
{
    const QByteArray old = "{\\rtf1 old}";
    writeBytes(path("readonly.rtf"), old);
    ::chmod(QFile::encodeName(path("readonly.rtf")).constData(), 0444);
    QDir(m_folder.path()).mkdir(QStringLiteral("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0666), 0);
    // The file inside is written before the folder loses its write permission. The permission is
    // given back at the end, so that the temporary folder can be removed with its contents.
    QDir(m_folder.path()).mkdir(QStringLiteral("locked"));
    writeBytes(path("locked/inside.rtf"), old);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0555);

    struct Case {
        const char* behaviour;
        QString name;
        // The folder whose listing must be the same after the failed save; for the missing folder
        // it is the one above.
        QString folder;
    };
    // A rename over a read-only file succeeds when its folder is writable, so the first row needs
    // a refusal based on the file itself. In the fifth row it is the folder that refuses, while
    // the file keeps its write permission.
    const Case cases[] = {
        {"read-only file", path("readonly.rtf"), m_folder.path()},
        {"a folder", path("folder"), m_folder.path()},
        {"a FIFO", path("pipe"), m_folder.path()},
        {"new file in a read-only folder", path("locked/new.rtf"), path("locked")},
        {"existing file in a read-only folder", path("locked/inside.rtf"), path("locked")},
        {"missing folder", path("nowhere/new.rtf"), m_folder.path()},
    };
    for (const Case& c : cases) {
        const QStringList entries = entriesOf(c.folder);
        EXPECT_EQ(failureOf<EFCreateError>([&] { m_editor.SaveToFile(c.name); }),
                  QStringLiteral("Cannot create file ") + c.name)
            << c.behaviour;
        EXPECT_EQ(entriesOf(c.folder), entries) << c.behaviour;
    }
    EXPECT_EQ(bytesOf(path("readonly.rtf")), old);
    EXPECT_EQ(bytesOf(path("locked/inside.rtf")), old);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
}

TEST_F(DocumentStreams, SaveCutShortLeavesTheOldFileByteForByte)
{
    QByteArray old(100000, 'x');
    old.prepend("{\\rtf1 ");
    old.append('}');
    writeBytes(path("doc.rtf"), old);
    // Enough text that the new file is written in several pieces.
    m_editor.setPlainText(QString(3 << 20, QLatin1Char('a')));

    struct Case {
        const char* behaviour;
        std::size_t room;
        FullDiskWriter::Report report;
    };
    // The new text has 3,145,728 letters, so a room of 1,500,000 runs out part of the way through,
    // and one of 100 in the first write. The room of 0 in the last row has no effect, since
    // FailedSync does not limit writes.
    const Case cases[] = {
        {"short count without an error", 1500000, FullDiskWriter::Report::ShortCount},
        {"short count in the first write", 100, FullDiskWriter::Report::ShortCount},
        {"no space left", 1500000, FullDiskWriter::Report::NoSpace},
        {"sync fails", 0, FullDiskWriter::Report::FailedSync},
    };
    for (const Case& c : cases) {
        FullDiskWriter writer(c.room, c.report);
        FileWriter::install(&writer);
        const QString failure = failureOf<EWriteError>([&] { m_editor.SaveToFile(path("doc.rtf")); });
        // Taken out before `writer` goes out of scope at the end of this round, so FileWriter is
        // not left with a pointer to it.
        FileWriter::install(nullptr);
        EXPECT_EQ(failure, QStringLiteral("Failed to Save Stream")) << c.behaviour;
        EXPECT_EQ(bytesOf(path("doc.rtf")), old) << c.behaviour;
        // The unfinished new file must be gone as well, with just the old one left.
        EXPECT_EQ(entriesOf(m_folder.path()), QStringList{QStringLiteral("doc.rtf")}) << c.behaviour;
    }
}

// The same on a real file system that runs out of room.
TEST_F(DocumentStreams, SaveOnAFullFileSystemLeavesTheOldFileByteForByte)
{
    const QString mountPoint = path("small");
    QDir(m_folder.path()).mkdir(QStringLiteral("small"));
    // Mounting needs privileges that an ordinary user lacks; without them the test is skipped.
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    // Unmounts however the test body ends, and before the fixture removes the folder that holds
    // the mount point.
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount(point.constData()); }
    } unmount{QFile::encodeName(mountPoint)};
    const QString name = mountPoint + QStringLiteral("/doc.rtf");
    // The old file takes 100,007 bytes of the 262,144 available, so it fits, while the 400,000
    // letters set below would not fit even on the empty file system.
    QByteArray old(100000, 'o');
    old.prepend("{\\rtf1 ");
    writeBytes(name, old);
    m_editor.setPlainText(QString(400000, QLatin1Char('n')));

    EXPECT_EQ(failureOf<EWriteError>([&] { m_editor.SaveToFile(name); }), QStringLiteral("Failed to Save Stream"));
    EXPECT_EQ(bytesOf(name), old);
    EXPECT_EQ(entriesOf(mountPoint), QStringList{QStringLiteral("doc.rtf")});

    m_editor.setPlainText(QStringLiteral("fits"));
    m_editor.SaveToFile(name);
    EXPECT_TRUE(bytesOf(name).contains("fits")) << "the freed room is usable again";
}

TEST_F(DocumentStreams, SaveKeepsLinksAndPermissionBits)
{
    QDir(m_folder.path()).mkdir(QStringLiteral("real"));
    // The bits set next, 0640, differ from the 0644 a new file would get under the common umask,
    // so finding them again shows that they were kept.
    writeBytes(path("real/target.rtf"), "{\\rtf1 old}");
    ::chmod(QFile::encodeName(path("real/target.rtf")).constData(), 0640);
    // The first link is relative, and so is resolved from its own folder and not from the working
    // directory; the second is absolute and points to the first. The save has to follow both.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/target.rtf"), path("link.rtf")));
    ASSERT_TRUE(QFile::link(path("link.rtf"), path("link-to-link.rtf")));

    m_editor.SaveToFile(path("link-to-link.rtf"));
    // Replacing the name given to SaveToFile would turn a link into a plain file and leave the
    // target old.
    EXPECT_TRUE(QFileInfo(path("link.rtf")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("link-to-link.rtf")).isSymLink());
    EXPECT_TRUE(bytesOf(path("real/target.rtf")).contains("centrato"));
    EXPECT_EQ(modeOf(path("real/target.rtf")), 0640u);
    EXPECT_EQ(entriesOf(path("real")), QStringList{QStringLiteral("target.rtf")});

    // With this mask the usual 0666 becomes 0644. The mask belongs to the whole process, so the
    // former one is put back straight after the save.
    const mode_t mask = ::umask(022);
    m_editor.SaveToFile(path("new.rtf"));
    ::umask(mask);
    EXPECT_EQ(modeOf(path("new.rtf")), 0644u) << "a new file gets the usual bits";
}
