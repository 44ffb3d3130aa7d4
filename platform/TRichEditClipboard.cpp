#include "TRichEdit.h"

#include <QMimeData>

QMimeData* TRichEdit::createMimeDataFromSelection() const
{
    return QTextEdit::createMimeDataFromSelection();
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    QTextEdit::insertFromMimeData(source);
}
