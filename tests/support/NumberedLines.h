#pragma once

// A document long enough to run over pages, each line telling which it is.

#include <QString>
#include <QStringList>

/// `count` lines "Riga 001", "Riga 002"... each followed by `rest`.
inline QString numberedLines(int count, const QString& rest = QString())
{
    QStringList lines;
    for (int number = 1; number <= count; ++number)
        lines << QStringLiteral("Riga %1").arg(number, 3, 10, QLatin1Char('0')) + rest;
    return lines.join(QLatin1Char('\n'));
}
