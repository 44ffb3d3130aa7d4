#include "TPrintDialog.h"

#include "Exceptions.h"
#include "Printer.h"
#include "PrinterSetupWindow.h"
#include "WindowPlacement.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool TPrintDialog::Execute()
{
    QPrinter choice(QPrinter::HighResolution);
    Printer()->copySettingsTo(choice);

    QPrintDialog dialog(&choice, dialogOwner(this));
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
    // The print-to-file entry is how Qt's dialog shows a PDF file as the printer; it is
    // offered only when such a file already is the printer object's printer.
    if (choice.outputFormat() == QPrinter::PdfFormat)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    placeDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // The number of copies lives in the queue's settings; a queue the print system no
    // longer describes has none to hold it.
    if (choice.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::printerInfo(choice.printerName()).isNull())
        throw EPrinter(QStringLiteral("Operation not supported on selected printer"));
    Printer()->takeSettingsFrom(choice);
    return true;
}

bool TPrinterSetupDialog::Execute()
{
    QPrinter choice(QPrinter::HighResolution);
    Printer()->copySettingsTo(choice);

    PrinterSetupWindow window(choice, dialogOwner(this));
    placeDialog(window);
    if (window.exec() != QDialog::Accepted)
        return false;
    Printer()->takeSettingsFrom(choice);
    return true;
}
