#pragma once

// How document files are written: never in place. The new content goes into a fresh
// file beside the old one, ".NAME.zns-word-XXXX.tmp", which takes the old name only after
// every byte was written and synced, so a full disk or a failing device leaves the old
// file as it was.
// The system calls that move the bytes are virtual: a test installs a writer whose
// disk fills up, the way a real one does, to show what a save cut short leaves behind.

#include <QString>

#include <cstddef>
#include <string_view>
#include <sys/types.h>

class FileWriter {
public:
    virtual ~FileWriter() = default;

    /// Replaces the content of `fileName` by `bytes`, creating it when missing. A symbolic
    /// link is followed and its target replaced; an existing file keeps its owner, its
    /// permission bits and, where the file system allows, its extended attributes and
    /// access control list. The temporary that a killed save of the same file left behind
    /// is removed. Throws EFCreateError when the file cannot be created or replaced
    /// (read-only by its permission bits, a folder without write permission, not a regular
    /// file, a loop of links), EWriteError when writing fails; after either, an existing
    /// file is byte for byte what it was.
    static void replaceFile(const QString& fileName, std::string_view bytes);

    /// The writer the document streams use now.
    static FileWriter& current();
    /// Makes `writer` the one the streams use (nullptr: the system's); returns the previous one.
    static FileWriter* install(FileWriter* writer);

    /// As write(2): writes up to `size` bytes; the count written, or -1 with errno set.
    virtual ssize_t write(int descriptor, const char* data, std::size_t size);
    /// As fsync(2): 0 once the file's bytes are on the device, or -1 with errno set.
    virtual int sync(int descriptor);
};
