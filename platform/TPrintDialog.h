#pragma once

// The two printer dialogs as components. Both open on the printer object's current
// printer (the system's default the first time), and a confirmed choice becomes the
// printer object's printer and settings for the rest of the run. With no printer at
// all they fail with "There is no default printer currently selected" and show nothing.

#include <QObject>

class QWidget;

/// The print dialog: the printer with its properties, the number of copies and, where
/// the printer offers it, collation. No page range, no selection, no print to file.
class TPrintDialog : public QObject {
    Q_OBJECT
public:
    explicit TPrintDialog(QObject* parent = nullptr) : QObject(parent) {}

    /// Shows the dialog modally on the current printer; true when the user confirmed.
    bool Execute();
};

/// The printer set-up dialog: printer, paper size, orientation and the printer's page properties.
class TPrinterSetupDialog : public QObject {
    Q_OBJECT
public:
    explicit TPrinterSetupDialog(QObject* parent = nullptr) : QObject(parent) {}

    /// Shows the dialog modally on the current printer; true when the user confirmed.
    bool Execute();
};
