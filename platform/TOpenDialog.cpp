#include "TOpenDialog.h"

#include "SysUtils.h"
#include "WindowPlacement.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>

#include <dirent.h>

#include <algorithm>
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

// Qt's file model never lists a name that is not UTF-8: its directory reading passes over any
// name it cannot decode to the same bytes. The dialog's views see the model through this proxy,
// which adds such names of the folder shown after the model's own rows, as Qt decodes them (with
// U+FFFD). A row added has no entry in the model; its path, which the dialog reads when it is
// chosen, is taken back to the file's bytes as a path typed with U+FFFD is (withFileSystemBytes).
class NamesNotUtf8 : public QIdentityProxyModel {
public:
    explicit NamesNotUtf8(QFileDialog& dialog)
        : QIdentityProxyModel(&dialog)
        , m_dialog(dialog)
    {
    }

    /// Lists the names of the folder the dialog shows that its model passes over, under the
    /// model's name filters; called whenever either changes.
    void listFolder()
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return;
        if (!m_names.isEmpty()) {
            const int first = sourceModel()->rowCount(m_folder);
            beginRemoveRows(mapFromSource(m_folder), first, first + int(m_names.size()) - 1);
            m_names.clear();
            endRemoveRows();
        }
        const QString path = m_dialog.directory().absolutePath();
        m_folder = files->index(path);
        m_folderPath = path;
        const QStringList names = undecodedNames(path, files->nameFilters(), files->filter());
        if (names.isEmpty())
            return;
        const int first = sourceModel()->rowCount(m_folder);
        beginInsertRows(mapFromSource(m_folder), first, first + int(names.size()) - 1);
        m_names = names;
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (isAdded(parent))
            return 0;
        return QIdentityProxyModel::rowCount(parent) + (isFolder(parent) ? int(m_names.size()) : 0);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (isFolder(parent) && row >= sourceModel()->rowCount(m_folder)) {
            if (row - sourceModel()->rowCount(m_folder) >= m_names.size() || column < 0 || column >= columnCount(parent))
                return {};
            return createIndex(row, column, &m_marker);
        }
        return QIdentityProxyModel::index(row, column, parent);
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        return isAdded(child) ? mapFromSource(m_folder) : QIdentityProxyModel::parent(child);
    }

    QModelIndex sibling(int row, int column, const QModelIndex& index) const override
    {
        return isAdded(index) ? this->index(row, column, parent(index)) : QIdentityProxyModel::sibling(row, column, index);
    }

    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        // The model's own answer for a folder it has not read yet is that it has: the view then reads it.
        return !isAdded(parent) && (QIdentityProxyModel::hasChildren(parent) || (isFolder(parent) && !m_names.isEmpty()));
    }

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override
    {
        return isAdded(proxyIndex) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxyIndex);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (isAdded(index))
            return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
        return QIdentityProxyModel::flags(index);
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!isAdded(index))
            return QIdentityProxyModel::data(index, role);
        const QString name = m_names.value(index.row() - sourceModel()->rowCount(m_folder));
        if (index.column() != 0)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case QFileSystemModel::FileNameRole:
            return name;
        case QFileSystemModel::FilePathRole:
            return m_folderPath == QLatin1String("/") ? m_folderPath + name : m_folderPath + QLatin1Char('/') + name;
        case Qt::DecorationRole:
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()); files && files->iconProvider())
                return files->iconProvider()->icon(QAbstractFileIconProvider::File);
            return {};
        default:
            return {};
        }
    }

    /// The name a row shows when the model passes over it; empty for the model's own rows.
    QString addedName(const QModelIndex& index) const
    {
        return isAdded(index) ? data(index).toString() : QString();
    }

private:
    bool isAdded(const QModelIndex& index) const { return index.isValid() && index.internalPointer() == &m_marker; }
    bool isFolder(const QModelIndex& index) const
    {
        return !isAdded(index) && m_folder.isValid() && index.column() <= 0 && mapToSource(index) == m_folder;
    }

    // The names in `path` that do not come back from Qt's decoding as the same bytes, as Qt
    // decodes them, that `patterns` take in; hidden ones only when `filters` show hidden files.
    static QStringList undecodedNames(const QString& path, const QStringList& patterns, QDir::Filters filters)
    {
        QList<QRegularExpression> matchers;
        for (const QString& pattern : patterns)
            matchers.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
        QStringList names;
        DIR* listing = ::opendir(encodeFileName(path).constData());
        if (!listing)
            return names;
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray bytes(entry->d_name);
            const QString shown = QFile::decodeName(bytes);
            if (QFile::encodeName(shown) == bytes || (bytes.startsWith('.') && !(filters & QDir::Hidden)))
                continue;
            if (entry->d_type == DT_DIR || !(filters & QDir::Files))
                continue;
            const bool matches = matchers.isEmpty()
                || std::any_of(matchers.cbegin(), matchers.cend(), [&](const QRegularExpression& matcher) { return matcher.match(shown).hasMatch(); });
            if (matches)
                names.append(shown);
        }
        ::closedir(listing);
        names.sort();
        return names;
    }

    QFileDialog& m_dialog;
    QPersistentModelIndex m_folder; // the folder shown, in the model
    QString m_folderPath;
    QStringList m_names;    // its names the model passes over, the rows after the model's own
    const char m_marker = 0; // the internal pointer of the rows added
};

void listNamesNotUtf8(QFileDialog& dialog)
{
    auto* names = new NamesNotUtf8(dialog);
    dialog.setProxyModel(names);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, names, &NamesNotUtf8::listFolder);
    QObject::connect(&dialog, &QFileDialog::filterSelected, names, &NamesNotUtf8::listFolder);
    if (auto* files = qobject_cast<QFileSystemModel*>(names->sourceModel()))
        QObject::connect(files, &QFileSystemModel::rootPathChanged, names, &NamesNotUtf8::listFolder);
    // Qt's dialog names a chosen row in the name field unless the model takes it for a folder,
    // as it takes any row it has no entry for. Only a choice in the view selects an added row
    // (what is typed selects through the model), so no name being typed is overwritten.
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (view && field) {
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, names, [names, view, field] {
            const QModelIndexList chosen = view->selectionModel()->selectedRows();
            if (chosen.size() == 1 && !names->addedName(chosen.front()).isEmpty())
                field->setText(names->addedName(chosen.front()));
        });
    }
    names->listFolder();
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
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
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
    listNamesNotUtf8(dialog);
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
