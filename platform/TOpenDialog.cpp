#include "TOpenDialog.h"

#include "WindowPlacement.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

namespace {

// Qt's save dialog gives the name shown the extension of each filter chosen; here a filter
// only decides what is listed, so the name stays as it stood before the choice.
void keepNameAcrossFilters(QFileDialog& dialog)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!name || !types)
        return;
    auto before = std::make_shared<QString>();
    // The index changes before the dialog reacts to the choice, and the filter is announced after.
    QObject::connect(types, &QComboBox::currentIndexChanged, &dialog, [name, before] { *before = name->text(); });
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [name, before] {
        if (name->text() != *before)
            name->setText(*before);
    });
}

} // namespace

TFileDialog::TFileDialog(Mode mode, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
{
}

QStringList TFileDialog::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
        QStringList patterns = parts[index + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // The dialog shows the label alone (HideNameFilterDetails strips the last brackets),
        // so a label that names its pattern itself keeps it.
        result.append(parts[index] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return result;
}

bool TFileDialog::Execute()
{
    QFileDialog dialog(dialogOwner(this));
    dialog.setObjectName(objectName());
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite
                      | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(m_mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A name need not exist, not even for opening: the command reports what it finds.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(Filter);
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (m_mode == Mode::Save)
        keepNameAcrossFilters(dialog);
    if (!FileName.isEmpty()) {
        const QFileInfo offered(FileName);
        dialog.setDirectory(offered.absolutePath());
        dialog.selectFile(offered.fileName());
    }
    placeDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.front();
    // With the patterns hidden, the dialog names the chosen filter by its label alone.
    const QString selected = dialog.selectedNameFilter();
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (qsizetype index = 0; index < filters.size(); ++index)
        if (selected == filters[index] || selected == parts.value(index * 2).simplified())
            FilterIndex = static_cast<int>(index) + 1;
    return true;
}
