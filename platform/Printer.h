#pragma once

// The printer object: the one printer of the process, shared by the print dialog, the
// printer set-up dialog and the print operation. It holds the selected printer with its
// settings (none until the first use, then the system's default), the printing flag and
// the title of the job. Dialog choices last for the run and are never saved.
//
// Qt's QPrinter with no printer installed quietly turns into PDF output without a file
// name and prints nothing; this object never starts a job on such a device, and reports
// "Printer selected is not valid" instead.

#include <QPrinter>
#include <QString>

#include <memory>

class QPainter;

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    /// True once a printer has been selected (by default, by a dialog or as an output file).
    bool hasPrinter() const { return m_selected; }
    /// Selects the system's default printer when none is selected yet; throws EPrinter
    /// "There is no default printer currently selected" when the system has none.
    void requirePrinter();
    /// The selected print queue's name; empty for an output file or with nothing selected.
    QString printerName() const;
    /// The PDF file that jobs are written to when a file is the selected printer.
    QString outputFileName() const;
    /// Selects the print system's queue `name` with its default settings; EPrinter
    /// "Printer selected is not valid" when the print system has no such queue.
    void selectPrinter(const QString& name);
    /// Selects a PDF file as the printer: each job replaces `fileName`, pages of the
    /// system's default paper size (A4 when none is known).
    void selectOutputFile(const QString& fileName);

    /// Copies the selected printer and its settings into `printer`, for a dialog to edit.
    void copySettingsTo(QPrinter& printer);
    /// Takes the printer and settings that a confirmed dialog chose; EPrinter "Printing in
    /// progress" while a job runs, which is then left untouched.
    void takeSettingsFrom(const QPrinter& printer);

    /// How many copies each job asks the print system for.
    int Copies() const;
    /// True from BeginDoc to EndDoc.
    bool Printing() const { return m_printing; }
    /// The name of the running or last job.
    const QString& Title() const { return m_title; }
    /// Names the next job; EPrinter "Printing in progress" while a job runs.
    void setTitle(const QString& title);
    /// How many pages the running or last job has begun.
    int pageCount() const { return m_pageCount; }

    /// Starts a job on the selected printer (the default one when none is selected):
    /// sets the printing flag and begins the first page. Throws EPrinter "Printing in
    /// progress", "There is no default printer currently selected" or "Printer selected
    /// is not valid"; on a failure no job runs.
    void BeginDoc();
    /// Ends the current page and begins the next one.
    void NewPage();
    /// Ends the last page, hands the job to the print system and clears the printing flag.
    void EndDoc();
    /// The painter of the running job, in device pixels, origin at the printable area's corner.
    QPainter& Canvas();

    /// Pixels per inch across and down.
    int pixelsPerInchX() const;
    int pixelsPerInchY() const;
    /// The printable area's size in device pixels.
    int PageWidth() const;
    int PageHeight() const;

private:
    void resetDevice();
    void checkNotPrinting() const;
    void checkDeviceValid() const;

    std::unique_ptr<QPrinter> m_device;
    std::unique_ptr<QPainter> m_canvas;
    bool m_selected = false;
    bool m_printing = false;
    int m_pageCount = 0;
    QString m_title;
};

/// The printer object of the process, created at the first call.
TPrinter* Printer();
