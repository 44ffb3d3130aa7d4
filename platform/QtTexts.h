#pragma once

#include <QCoreApplication>

/// A text that Qt's own dialogs show too, in the translation that Qt ships for it under
/// Qt's `context`. Called with names rather than literals, so that lupdate leaves these
/// texts out of the program's own catalogues.
inline QString qtText(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}
