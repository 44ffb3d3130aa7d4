#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

/// A QTemporaryDir that is removed also when it holds names that are not UTF-8. Qt removes
/// a folder's files by their names read into QString and encoded again, which changes such
/// a name, so the file and its folder would stay behind.
class TemporaryFolder : public QTemporaryDir {
public:
    TemporaryFolder() = default;
    ~TemporaryFolder()
    {
        if (!isValid())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};
