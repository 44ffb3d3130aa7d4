#pragma once

// File-system questions the commands ask in the component layer's words, and the file
// names they ask them with.
//
// A Linux file name is bytes, most often UTF-8 but not always; Qt's own conversion puts
// U+FFFD in place of bytes that are not UTF-8, and the name no longer reaches the file.
// The names here keep each such byte as the lone surrogate U+DC00 + byte (the escape that
// Python's file names use), which is shown as U+FFFD and turns back into the same byte
// at the system call.

#include <QByteArray>
#include <QString>

/// True when `fileName` names an existing entry that is not a folder (a symbolic link
/// counts as what it points at).
bool FileExists(const QString& fileName);

/// The file system's bytes for `fileName`: UTF-8, with each escaped byte as itself.
QByteArray encodeFileName(const QString& fileName);
/// The name for the file system's bytes `bytes`: UTF-8 decoded, any other byte escaped.
/// encodeFileName(decodeFileName(bytes)) == bytes for every `bytes`.
QString decodeFileName(const QByteArray& bytes);
