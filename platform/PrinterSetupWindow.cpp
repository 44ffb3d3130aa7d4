/*
 * Lets the user pick a print queue, paper size and orientation, and writes each choice straight
 * into the caller's QPrinter. Nothing is buffered, so Cancel undoes nothing here: the caller
 * passes a printer that it can drop. That printer is the state that counts and the controls mirror
 * it: after a change of queue or an accepted page set-up dialog, showProperties reads it back into
 * them. The refill runs with signals blocked, so that it is not taken for a choice of the user.
 */
#include "PrinterSetupWindow.h"

#include "QtTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A PDF file as the printer has no list of paper sizes of its own.
constexpr QPageSize::PageSizeId kFilePageSizes[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5,
                                                    QPageSize::Letter, QPageSize::Legal};

} // namespace

// The widgets start without a parent. Setting the layouts makes them children of their boxes and
// of the window, which deletes them with itself.
PrinterSetupWindow::PrinterSetupWindow(QPrinter& printer, QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
    , m_printers(new QComboBox)
    , m_location(new QLabel)
    , m_type(new QLabel)
    , m_pageSizes(new QComboBox)
    , m_portrait(new QRadioButton(qtText("QPageSetupWidget", "Portrait")))
    , m_landscape(new QRadioButton(qtText("QPageSetupWidget", "Landscape")))
{
    setObjectName(QStringLiteral("PrinterSetupWindow"));
    setWindowTitle(tr("Print Setup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_printers->setObjectName(QStringLiteral("printers"));
    m_pageSizes->setObjectName(QStringLiteral("pageSizes"));
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape->setObjectName(QStringLiteral("landscape"));

    auto* properties = new QPushButton(qtText("QPrintWidget", "P&roperties"));
    properties->setObjectName(QStringLiteral("properties"));
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(m_printers, 1);
    printerRow->addWidget(properties);
    auto* printerForm = new QFormLayout;
    // A row of a layout gets a label without a buddy, which would show the '&' itself.
    auto* nameLabel = new QLabel(qtText("QPrintWidget", "&Name:"));
    nameLabel->setBuddy(m_printers);
    printerForm->addRow(nameLabel, printerRow);
    printerForm->addRow(qtText("QPrintWidget", "Location:"), m_location);
    printerForm->addRow(qtText("QPrintWidget", "Type:"), m_type);
    auto* printerBox = new QGroupBox(qtText("QPrintWidget", "Printer"));
    printerBox->setLayout(printerForm);

    auto* paperForm = new QFormLayout;
    paperForm->addRow(qtText("QPageSetupWidget", "Page size:"), m_pageSizes);
    auto* paperBox = new QGroupBox(qtText("QPageSetupWidget", "Paper"));
    paperBox->setLayout(paperForm);

    auto* orientationColumn = new QVBoxLayout;
    orientationColumn->addWidget(m_portrait);
    orientationColumn->addWidget(m_landscape);
    auto* orientationBox = new QGroupBox(qtText("QPageSetupWidget", "Orientation"));
    orientationBox->setLayout(orientationColumn);

    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(paperBox, 1);
    paperRow->addWidget(orientationBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(printerBox);
    column->addLayout(paperRow);
    column->addWidget(buttons);

    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_printers->addItem(name, name);
    // A queue's entry carries its name as data; the PDF entry shows the file name but carries an
    // empty string, the mark by which choosePrinter knows it. It is added only when the window
    // opens on a PDF printer, and comes last: after two queues it has index 2.
    if (m_printer.outputFormat() == QPrinter::PdfFormat) {
        m_outputFileName = m_printer.outputFileName();
        m_printers->addItem(m_outputFileName, QString());
        m_printers->setCurrentIndex(m_printers->count() - 1);
    } else {
        m_printers->setCurrentIndex(std::max(0, m_printers->findData(m_printer.printerName())));
    }
    showProperties();

    // Connected only once the controls are filled: the first addItem already changes the current
    // index, and choosePrinter would then write to the printer while the window is still being
    // built.
    connect(m_printers, &QComboBox::currentIndexChanged, this, &PrinterSetupWindow::choosePrinter);
    connect(m_pageSizes, &QComboBox::currentIndexChanged, this, &PrinterSetupWindow::choosePageSize);
    // The two radio buttons share a parent, so Qt keeps them exclusive and choosing Landscape
    // arrives here as Portrait going off. One handler thus serves both.
    connect(m_portrait, &QRadioButton::toggled, this, [this](bool portrait) {
        m_printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    });
    connect(properties, &QPushButton::clicked, this, &PrinterSetupWindow::showPageSettings);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PrinterSetupWindow::choosePrinter(int index)
{
    const QString name = m_printers->itemData(index).toString();
    if (name.isEmpty()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        // The member keeps the file name from the opening of the window, so going to a queue and
        // back to the file entry restores the same file.
        m_printer.setOutputFileName(m_outputFileName);
    } else {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(name);
    }
    showProperties();
}

void PrinterSetupWindow::choosePageSize(int index)
{
    m_printer.setPageSize(m_pageSizes->itemData(index).value<QPageSize>());
}

void PrinterSetupWindow::showProperties()
{
    // clear() and setCurrentIndex() below emit currentIndexChanged; unblocked, choosePageSize
    // would run with index -1 and hand the printer an empty page size. The landscape button has no
    // handler and needs no blocker.
    const QSignalBlocker blockSizes(m_pageSizes);
    const QSignalBlocker blockPortrait(m_portrait);
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printer.printerName());
    m_location->setText(info.location());
    m_type->setText(info.makeAndModel());

    QList<QPageSize> sizes = info.supportedPageSizes();
    // A queue that reports no sizes gets the same short list as a file.
    if (sizes.isEmpty()) {
        for (QPageSize::PageSizeId id : kFilePageSizes)
            sizes.append(QPageSize(id));
    }
    const QPageSize current = m_printer.pageLayout().pageSize();
    // The printer's own size must be in the list, or indexOf below would give -1 and nothing would
    // be selected. With the file sizes and a printer set to A6, the list becomes A6, A4, A3, A5,
    // Letter, Legal, with A6 selected.
    if (!sizes.contains(current))
        sizes.prepend(current);
    m_pageSizes->clear();
    for (const QPageSize& size : sizes)
        m_pageSizes->addItem(size.name(), QVariant::fromValue(size));
    m_pageSizes->setCurrentIndex(int(sizes.indexOf(current)));

    const bool portrait = m_printer.pageLayout().orientation() == QPageLayout::Portrait;
    // Qt refuses to uncheck the checked button of an exclusive pair directly, so on a change to
    // landscape the second call makes the switch.
    m_portrait->setChecked(portrait);
    m_landscape->setChecked(!portrait);
}

void PrinterSetupWindow::showPageSettings()
{
    QPageSetupDialog pageSettings(&m_printer, this);
    if (pageSettings.exec() == QDialog::Accepted)
        showProperties();
}
