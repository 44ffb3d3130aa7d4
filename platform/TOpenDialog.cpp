#include "TOpenDialog.h"

#include "SysUtils.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

#include <dirent.h>
#include <memory>

namespace {

// Qt's dialog reads a '"' in its name field as the start of a list of quoted names, and
// picks a name out of it that the user never gave. The program asks for one name, so the
// field is always one name: this dialog takes it as typed, relative to the folder shown.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    /// The name accepted from the field when Qt's reading of it would have split it.
    const QString& typedName() const { return m_typedName; }

    void accept() override
    {
        auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = field ? field->text() : QString();
        if (!text.contains(QLatin1Char('"'))) {
            QFileDialog::accept();
            return;
        }
        QString name = text;
        if (name.startsWith(QLatin1String("~/")))
            name = QDir::homePath() + name.mid(1);
        const QString path = directory().absoluteFilePath(name);
        if (QFileInfo(path).isDir()) {
            setDirectory(path);
            field->clear();
            return;
        }
        m_typedName = path;
        QDialog::accept();
    }

private:
    QString m_typedName;
};

// The dialog lists names as Qt decodes them, with U+FFFD for bytes that are not UTF-8.
// Each part of the chosen path that shows U+FFFD is taken back to the entry of its folder
// that shows so, when there is exactly one. A name typed anew keeps U+FFFD as typed.
QString withFileSystemBytes(const QString& chosen)
{
    if (!chosen.contains(QChar::ReplacementCharacter))
        return chosen;
    QByteArrayList path;
    for (const QString& part : chosen.split(QLatin1Char('/'))) {
        QByteArray bytes = encodeFileName(part);
        QByteArray folder = path.join('/');
        if (folder.isEmpty())
            folder = path.isEmpty() ? "." : "/";
        if (part.contains(QChar::ReplacementCharacter)) {
            if (DIR* listing = ::opendir(folder.constData())) {
                int matches = 0;
                QByteArray match;
                while (const dirent* entry = ::readdir(listing)) {
                    if (QFile::decodeName(entry->d_name) == part) {
                        ++matches;
                        match = entry->d_name;
                    }
                }
                ::closedir(listing);
                if (matches == 1)
                    bytes = match;
            }
        }
        path.append(bytes);
    }
    return decodeFileName(path.join('/'));
}

// The name as the dialog shows it: escaped bytes as U+FFFD.
QString shownName(const QString& fileName)
{
    return QFile::decodeName(encodeFileName(fileName));
}

// Qt's file dialog keeps its history and its last folder in the user's QtProject
// settings, and reads them back. The program stores no settings and reads none, so Qt's
// user settings are pointed at a folder that cannot exist: /dev/null is a device.
void keepNoSettings()
{
    static const bool pointed = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    Q_UNUSED(pointed);
}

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
    keepNoSettings();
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
    FileDialog dialog(dialogOwner(this));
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
    const QString offeredName = shownName(FileName);
    if (!FileName.isEmpty()) {
        const QFileInfo offered(offeredName);
        dialog.setDirectory(offered.absolutePath());
        dialog.selectFile(offered.fileName());
    }
    placeDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString chosen = dialog.typedName();
    if (chosen.isEmpty()) {
        const QStringList selected = dialog.selectedFiles();
        if (selected.isEmpty())
            return false;
        chosen = selected.front();
    }
    // The name offered, taken unchanged, is the one it was offered for.
    FileName = !FileName.isEmpty() && chosen == offeredName ? FileName : withFileSystemBytes(chosen);
    // With the patterns hidden, the dialog names the chosen filter by its label alone.
    const QString selected = dialog.selectedNameFilter();
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (qsizetype index = 0; index < filters.size(); ++index)
        if (selected == filters[index] || selected == parts.value(index * 2).simplified())
            FilterIndex = static_cast<int>(index) + 1;
    return true;
}
