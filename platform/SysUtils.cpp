#include "SysUtils.h"

#include <QFile>

#include <sys/stat.h>

bool FileExists(const QString& fileName)
{
    struct stat status {};
    return ::stat(QFile::encodeName(fileName).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}
