#include "TOpenDialog.h"

TFileDialog::TFileDialog(Mode mode, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
{
}

bool TFileDialog::Execute()
{
    // FIXME: the file dialog comes with the document commands.
    return false;
}
