#pragma once

// Reads printed PDF files back with poppler's command-line tools, the way a person
// would check what came out of the printer.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

/// The output of `tool arguments...`, empty when the tool cannot run.
inline QString runPdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// One field of `pdfinfo` ("Pages", "Title", "Page size"), empty when missing.
inline QString pdfInfoField(const QString& fileName, const QString& field)
{
    const QString info = runPdfTool(QStringLiteral("pdfinfo"), {fileName});
    const QRegularExpression line(QStringLiteral("^%1:[ ]*(.*)$").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

/// The number of pages, or -1 when the file is no readable PDF.
inline int pdfPageCount(const QString& fileName)
{
    bool ok = false;
    const int pages = pdfInfoField(fileName, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

/// The text of the pages in reading order, pages separated by form feeds.
inline QString pdfText(const QString& fileName)
{
    return runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
}
