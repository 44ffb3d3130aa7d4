#include "Printer.h"

#include "Exceptions.h"

#include <QPainter>
#include <QPrintEngine>
#include <QPrinterInfo>

namespace {

// Qt keeps the print system's own job options (those of the printer's properties
// dialog) under this engine property, which has no public name.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

bool queueExists(const QString& name)
{
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

void copySettings(const QPrinter& from, QPrinter& to)
{
    // A non-empty file name would turn a queue into PDF output, an empty one a PDF file
    // into a queue: the file name goes with the format alone.
    to.setOutputFormat(from.outputFormat());
    if (from.outputFormat() == QPrinter::NativeFormat)
        to.setPrinterName(from.printerName());
    else
        to.setOutputFileName(from.outputFileName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
    to.setPageOrder(from.pageOrder());
    to.printEngine()->setProperty(kCupsOptions, from.printEngine()->property(kCupsOptions));
}

} // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter()
{
    if (m_printing)
        EndDoc();
}

void TPrinter::requirePrinter()
{
    if (m_selected)
        return;
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!queueExists(name))
        throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    selectPrinter(name);
}

QString TPrinter::printerName() const
{
    return m_device && m_device->outputFormat() == QPrinter::NativeFormat ? m_device->printerName() : QString();
}

QString TPrinter::outputFileName() const
{
    return m_device && m_device->outputFormat() == QPrinter::PdfFormat ? m_device->outputFileName() : QString();
}

void TPrinter::selectPrinter(const QString& name)
{
    checkNotPrinting();
    if (!queueExists(name))
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    resetDevice();
    m_device->setOutputFormat(QPrinter::NativeFormat);
    m_device->setPrinterName(name);
    m_selected = true;
}

void TPrinter::selectOutputFile(const QString& fileName)
{
    checkNotPrinting();
    resetDevice();
    m_device->setOutputFormat(QPrinter::PdfFormat);
    m_device->setOutputFileName(fileName);
    m_selected = true;
}

void TPrinter::copySettingsTo(QPrinter& printer)
{
    requirePrinter();
    copySettings(*m_device, printer);
}

void TPrinter::takeSettingsFrom(const QPrinter& printer)
{
    checkNotPrinting();
    if (!m_device)
        resetDevice();
    copySettings(printer, *m_device);
    m_selected = true;
}

int TPrinter::Copies() const
{
    return m_device ? m_device->copyCount() : 1;
}

void TPrinter::setTitle(const QString& title)
{
    checkNotPrinting();
    m_title = title;
}

void TPrinter::BeginDoc()
{
    checkNotPrinting();
    requirePrinter();
    checkDeviceValid();
    m_device->setDocName(m_title);
    auto canvas = std::make_unique<QPainter>();
    if (!canvas->begin(m_device.get()))
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    m_canvas = std::move(canvas);
    m_printing = true;
    m_pageCount = 1;
}

void TPrinter::NewPage()
{
    Q_ASSERT(m_printing);
    // The print system's own failures while a job runs are not reported.
    m_device->newPage();
    ++m_pageCount;
}

void TPrinter::EndDoc()
{
    Q_ASSERT(m_printing);
    m_canvas->end();
    m_canvas.reset();
    m_printing = false;
}

QPainter& TPrinter::Canvas()
{
    Q_ASSERT(m_printing);
    return *m_canvas;
}

int TPrinter::pixelsPerInchX() const
{
    return m_device->logicalDpiX();
}

int TPrinter::pixelsPerInchY() const
{
    return m_device->logicalDpiY();
}

int TPrinter::PageWidth() const
{
    return m_device->width();
}

int TPrinter::PageHeight() const
{
    return m_device->height();
}

void TPrinter::resetDevice()
{
    m_device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_device->setFullPage(false);
    m_device->setCollateCopies(false);
}

void TPrinter::checkNotPrinting() const
{
    if (m_printing)
        throw EPrinter(QStringLiteral("Printing in progress"));
}

void TPrinter::checkDeviceValid() const
{
    // Qt accepts a queue that has gone and PDF output without a file; either would
    // swallow the job.
    const bool valid = m_device->outputFormat() == QPrinter::NativeFormat ? queueExists(m_device->printerName())
                                                                          : !m_device->outputFileName().isEmpty();
    if (!valid || !m_device->isValid())
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
}

TPrinter* Printer()
{
    // Never destroyed: static destruction would run QPrinter's destructor after the
    // application has unloaded the print support it needs.
    static TPrinter* const printer = new TPrinter;
    return printer;
}
