#pragma once

// File-system questions the commands ask in the component layer's words.

#include <QString>

/// True when `fileName` names an existing entry that is not a folder (a symbolic link
/// counts as what it points at).
bool FileExists(const QString& fileName);
