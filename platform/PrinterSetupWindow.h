#pragma once

// The printer set-up window. Qt has no single printer set-up dialog, so this one is
// composed the way Linux programs show printer settings: the print queue with its
// location and type, the paper size and the orientation, and a "Properties" button
// that opens Qt's page set-up dialog for the chosen printer. Its texts are Qt's own but
// for its title, "Print Setup", which Qt lacks and the program's catalogues translate,
// so it speaks the system's language like the other standard dialogs.

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

class PrinterSetupWindow : public QDialog {
    Q_OBJECT
public:
    /// Edits `printer`, which must outlive the window; the caller keeps it only on acceptance.
    PrinterSetupWindow(QPrinter& printer, QWidget* parent);

private:
    void choosePrinter(int index);
    void choosePageSize(int index);
    void showProperties();
    void showPageSettings();

    QPrinter& m_printer;
    QString m_outputFileName;
    QComboBox* m_printers;
    QLabel* m_location;
    QLabel* m_type;
    QComboBox* m_pageSizes;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
};
