// The file name typed or picked in the Open and Save dialogs is the file that the command
// reads or writes: one name, whatever its characters, with the file system's own bytes.

#include "GuiTest.h"
#include "SysUtils.h"
#include "TMenuItem.h"
#include "TOpenDialog.h"
#include "TRichEdit.h"
#include "TemporaryFolder.h"
#include "Unit1.h"

#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads by raw descriptor, so the name reaches the kernel as the bytes given and not through a
// QString. A file that cannot be opened gives a marker text, which then fails the caller's
// contains() check.
QByteArray bytesOf(const QByteArray& path)
{
    QByteArray bytes;
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return "<unreadable>";
    char buffer[4096];
    // read() gives 0 at the end and -1 on an error; both end the loop, which is why count has to
    // be a signed type.
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, count);
    ::close(descriptor);
    return bytes;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper but not the
// test that called it. O_TRUNC makes the file hold exactly `bytes`, whatever it held before.
void writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ASSERT_EQ(::write(descriptor, bytes.constData(), bytes.size()), bytes.size());
    ::close(descriptor);
}

// Gives the names as the bytes readdir() returns, so a name that is not UTF-8 can be compared
// exactly. A folder that cannot be opened gives an empty list.
QByteArrayList entriesOf(const QByteArray& folder)
{
    QByteArrayList names;
    if (DIR* directory = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(directory))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(directory);
    }
    // readdir() promises no order, so the names are sorted before a test compares the list.
    std::sort(names.begin(), names.end());
    return names;
}

// Types `name` over the dialog's name field and presses Enter; what no key gives (U+FFFD)
// comes in as a paste would.
void typeName(QWidget* dialog, const QString& name)
{
    // The name field is found by the object name that Qt's own file dialog gives it, so the dialog
    // must be the widget one and not the platform's.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    field->setFocus();
    // Selects what the field already offers, so that the first character replaces it instead of
    // joining it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : name) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(field, QString(c));
        else
            field->insert(QString(c));
    }
    QTest::keyClick(field, Qt::Key_Return);
}

// Prepares the answer to a question that has yet to appear, so call it before the key press that
// brings the question up. The text is stored through `question`, which must live until then.
void answerYes(QString* question)
{
    answerNextModal([question](QWidget* box) {
        *question = box->findChild<QLabel*>(QStringLiteral("Message"))->text();
        clickOn(box->findChild<QPushButton*>(QStringLiteral("Yes")));
    });
}

// Gives each test a folder of its own and builds paths in it as bytes. path() joins bytes to
// bytes, so names that no QString can spell plainly still reach the disk unchanged.
class FileNameDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Kept in encoded form once, so that path() and entriesOf() work without another
        // conversion.
        m_bytes = QFile::encodeName(m_folder.path());
    }
    QByteArray path(const QByteArray& name) const { return m_bytes + '/' + name; }

    TemporaryFolder m_folder;
    QByteArray m_bytes;
};

} // namespace

TEST_F(FileNameDialogs, NameWithAQuoteIsOneName)
{
    // Qt's file dialog reads quotes in the name field as marks around several names, so a name
    // holding one could be split or cut there.
    const QByteArray quoted = path("quo\"te.rtf");
    writeBytes(quoted, "{\\rtf1 il file con le virgolette\\par}");

    // The answer is prepared before Click(), because the dialog is modal and the checks below it
    // run once it has closed.
    answerNextModal([&](QWidget* dialog) { typeName(dialog, QString::fromUtf8(quoted)); });
    Form1->Apri1->Click();
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("il file con le virgolette"));
    EXPECT_EQ(Form1->OpenDialog1->FileName, QString::fromUtf8(quoted));

    // Typed in full, or within the folder shown: either way the file itself is asked
    // about and replaced, and nothing else is written.
    for (const QString& typed : {QString::fromUtf8(quoted), QStringLiteral("quo\"te.rtf")}) {
        Form1->RichEdit1->setPlainText(QStringLiteral("nuovo testo ") + typed);
        QString question;
        answerNextModal([&](QWidget* dialog) {
            // Sets the folder in which the short name is looked up; the full path does not depend
            // on it.
            qobject_cast<QFileDialog*>(dialog)->setDirectory(m_folder.path());
            // Has to come before typeName(), whose Enter brings up the question.
            answerYes(&question);
            typeName(dialog, typed);
        });
        Form1->Salva1->Click();
        // The question gives the full path in both rounds, also when just the short name was
        // typed.
        EXPECT_EQ(question, QStringLiteral("Sovrascrivere il file esistente? ") + QString::fromUtf8(quoted)) << qPrintable(typed);
        EXPECT_TRUE(bytesOf(quoted).contains("nuovo testo")) << qPrintable(typed);
        // A name cut at the quote would leave a second entry in the folder.
        EXPECT_EQ(entriesOf(m_bytes), QByteArrayList{"quo\"te.rtf"}) << qPrintable(typed);
    }
}

TEST_F(FileNameDialogs, NameThatIsNotUtf8IsOpenedAndSavedOver)
{
    // The bytes FF and FE cannot occur in UTF-8, so this name has no plain decoding.
    const QByteArray odd = path("bad\xff\xfe.zwx");
    writeBytes(odd, "{\\rtf1 nome strano\\par}");
    const QString shown = QString::fromUtf16(u"bad\xfffd\xfffd.zwx");

    // Typed as a file manager shows it, with U+FFFD for the two bytes.
    answerNextModal([&](QWidget* dialog) {
        qobject_cast<QFileDialog*>(dialog)->setDirectory(m_folder.path());
        typeName(dialog, shown);
    });
    Form1->Apri1->Click();
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("nome strano"));

    // Saved under the name as the dialog shows it: the same file, asked about and replaced.
    Form1->RichEdit1->setPlainText(QStringLiteral("salvato sopra"));
    QString question;
    answerNextModal([&](QWidget* dialog) {
        qobject_cast<QFileDialog*>(dialog)->setDirectory(m_folder.path());
        answerYes(&question);
        typeName(dialog, shown);
    });
    Form1->Salva1->Click();
    // Compared with decodeFileName() and not with `shown`, since U+FFFD no longer tells which byte
    // stood in its place.
    EXPECT_EQ(question, QStringLiteral("Sovrascrivere il file esistente? ") + decodeFileName(odd));
    EXPECT_TRUE(bytesOf(odd).contains("salvato sopra"));
    EXPECT_EQ(entriesOf(m_bytes), QByteArrayList{"bad\xff\xfe.zwx"}) << "no file named with U+FFFD appeared";

    // The next Save offers that name and, taken as offered, writes to the same file.
    Form1->RichEdit1->setPlainText(QStringLiteral("ancora"));
    // No folder is set and no name typed here: Enter alone accepts what the dialog offers.
    answerNextModal([&](QWidget* dialog) {
        answerYes(&question);
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    Form1->Salva1->Click();
    EXPECT_TRUE(bytesOf(odd).contains("ancora"));
    EXPECT_EQ(entriesOf(m_bytes), QByteArrayList{"bad\xff\xfe.zwx"});
}

TEST_F(FileNameDialogs, NameThatIsNotUtf8IsListedAndOpensFromTheList)
{
    const QByteArray odd = path("lista\xe8\xff.zwx");
    writeBytes(odd, "{\\rtf1 scelto dall'elenco\\par}");
    // A second file makes the choice from the list count, and gives the wait below two rows to
    // look for.
    writeBytes(path("altro.zwx"), "{\\rtf1 un altro\\par}");
    const QString shown = QString::fromUtf16(u"lista\xfffd\xfffd.zwx");

    QStringList listed;
    answerNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        dialog->setDirectory(m_folder.path());
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        // Qt's file model reads the folder in a thread of its own.
        const QString folderName = QFileInfo(m_folder.path()).fileName();
        // Both conditions are needed: the row count alone could be met by the folder shown before,
        // and the folder name alone by a listing still being read.
        eventually([&] { return view->rootIndex().data().toString() == folderName && view->model()->rowCount(view->rootIndex()) >= 2; }, 3000);
        const QModelIndex root = view->rootIndex();
        QModelIndex chosen;
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex entry = view->model()->index(row, 0, root);
            listed << entry.data().toString();
            if (entry.data().toString() == shown)
                chosen = entry;
        }
        // Without reject() the modal dialog would stay up and Click() would not return. The
        // missing name is then reported by the check on `listed`.
        if (!chosen.isValid()) {
            dialog->reject();
            return;
        }
        // The click goes to a position in the viewport, so the row has to be scrolled into view
        // first.
        view->scrollTo(chosen);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(chosen).center());
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), shown) << "the name field names the choice";
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    Form1->Apri1->Click();
    EXPECT_TRUE(listed.contains(shown)) << qPrintable(listed.join(QLatin1String(", ")));
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("scelto dall'elenco"));
    // The field showed U+FFFD twice, yet the name kept by the dialog still encodes to the two
    // original bytes.
    EXPECT_EQ(encodeFileName(Form1->OpenDialog1->FileName), odd);
}
