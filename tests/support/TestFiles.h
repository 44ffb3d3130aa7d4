#pragma once

// Files as a test sees them: their bytes, read and written directly.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

/// The file's bytes; "<unreadable>" when it cannot be read, so that a missing file never
/// passes for an empty one.
inline QByteArray bytesOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

/// Replaces the file's content with `bytes`.
inline void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << fileName.toStdString();
}
