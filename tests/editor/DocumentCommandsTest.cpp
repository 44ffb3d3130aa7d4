/*
 * Drives the new, open and save commands through the menu items and toolbar buttons of Form1, then
 * checks the editor, the dialogs' remembered values and the bytes on disk. The dialogs are modal,
 * so the answer to a dialog is queued with answerNextModal before the click that opens it, and a
 * dialog that leads to another one queues the next answer from inside its own. Form1 outlives the
 * single test: the fixture puts back the names and filters of both dialogs and supplies a new
 * temporary folder, while the tests themselves start by emptying the editor through Nuovo1.
 */
#include "GuiTest.h"
#include "Document.h"
#include "FileWriter.h"
#include "TApplication.h"
#include "TMenuItem.h"
#include "TOpenDialog.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "TestFiles.h"
#include "Unit1.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

// What a file dialog offered when it opened.
struct Offer {
    // The defaults stand for a modal that was no file dialog: empty strings and filter -1, which
    // no combo box index plus one can give.
    QString dialog;
    QString name;
    QString folder;
    QStringList filters;
    int filter = -1;
    QPoint position;
    QSize size;
};

// Reads the dialog through the object names of its child widgets, so renaming fileNameEdit or
// fileTypeCombo breaks this helper. Call it before any key is sent, or it reports the answer
// instead of the offer.
Offer offerOf(QWidget* modal)
{
    Offer offer;
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog)
        return offer;
    offer.dialog = dialog->objectName();
    offer.name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    offer.folder = dialog->directory().absolutePath();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int index = 0; index < types->count(); ++index)
        offer.filters << types->itemText(index);
    // Counts from 1 to match FilterIndex: the first entry has index 0 and becomes 1, and a combo
    // box with no current entry gives 0.
    offer.filter = types->currentIndex() + 1;
    offer.position = dialog->pos();
    offer.size = dialog->size();
    return offer;
}

// Answers a file dialog as a person does: picks the filter entry (from 1) with the
// keyboard when asked, types the name over what is offered and presses Enter.
void answerFileDialog(const QString& name, Offer* offer = nullptr, int filter = 0)
{
    // Captures by copy because the answer runs after this function has returned. The Offer behind
    // the pointer is not copied and has to live until the dialog has been answered.
    answerNextModal([=](QWidget* modal) {
        if (offer)
            *offer = offerOf(modal);
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        field->setFocus();
        // Selecting the offered name first makes the typed one replace it; otherwise the two would
        // be joined.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, name);
        if (filter > 0) {
            auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            // Home gives a known start whatever filter was remembered, then filter - 1 steps down
            // follow: filter 3 means two presses of Down.
            QTest::keyClick(types, Qt::Key_Home);
            for (int step = 1; step < filter; ++step)
                QTest::keyClick(types, Qt::Key_Down);
            // Return has to reach the name field, as it does when no filter is asked for.
            field->setFocus();
        }
        QTest::keyClick(field, Qt::Key_Return);
    });
}

// Also serves to look at what a dialog offers, since Escape leaves its remembered name and filter
// alone.
void cancelFileDialog(Offer* offer = nullptr)
{
    answerNextModal([=](QWidget* modal) {
        if (offer)
            *offer = offerOf(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

// Answers the failure box that follows and keeps its text.
void answerFailureBox(QString* text)
{
    answerNextModal([=](QWidget* modal) {
        // A modal of another kind yields the placeholder text, so the comparison in the test fails
        // with a readable message instead of a null pointer.
        auto* box = qobject_cast<QMessageBox*>(modal);
        *text = box ? box->text() : QStringLiteral("<no failure box>");
        if (box)
            box->buttons().front()->click();
    });
}

// A document as a person makes one: typed text, some of it bold and red, a centred line.
void typeFormattedDocument()
{
    // Starts from an empty document, so the text and the positions in it are the same whatever was
    // in the editor before.
    Form1->Nuovo1->Click();
    TRichEdit* editor = Form1->RichEdit1;
    editor->setFocus();
    QTest::keyClicks(editor, "Prima riga ");
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    strong.setForeground(QColor(200, 0, 0));
    // With nothing selected this changes the format for what is typed next, so "Prima riga " stays
    // plain.
    editor->mergeCurrentCharFormat(strong);
    QTest::keyClicks(editor, "forte");
    QTest::keyClick(editor, Qt::Key_Return);
    // Set after Return, so the alignment applies to the second paragraph and the first keeps its
    // own.
    editor->setAlignment(Qt::AlignHCenter);
    QTest::keyClicks(editor, "al centro");
}

// What the file dialogs offer as the program starts, seen before any test runs. They keep
// the name and filter chosen from one use to the next; each test starts from this.
struct FileDialogState {
    QString fileName;
    int filterIndex = 0;
};
// Filled once by FirstFileDialogsSeen, then read by the fixture's SetUp before each test.
FileDialogState g_firstOpen;
FileDialogState g_firstSave;

// An environment's SetUp runs after main has started the tests and before the first of them. Form1
// must exist by then; an ordinary static initialiser would run before main and be too early to
// read it.
class FirstFileDialogsSeen : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_firstOpen = {Form1->OpenDialog1->FileName, Form1->OpenDialog1->FilterIndex};
        g_firstSave = {Form1->SaveDialog1->FileName, Form1->SaveDialog1->FilterIndex};
    }
};

// The variable exists for its initialiser, which registers the environment before main. GoogleTest
// owns the object from then on, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_firstFileDialogsSeen =
    ::testing::AddGlobalTestEnvironment(new FirstFileDialogsSeen);

// GoogleTest builds a new fixture object per test, so m_folder is a different directory each time
// and goes away with the object, along with the files saved in it.
class DocumentCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test here if the directory could not be made, before any path is built from
        // it.
        ASSERT_TRUE(m_folder.isValid());
        Form1->OpenDialog1->FileName = g_firstOpen.fileName;
        Form1->OpenDialog1->FilterIndex = g_firstOpen.filterIndex;
        Form1->SaveDialog1->FileName = g_firstSave.fileName;
        Form1->SaveDialog1->FilterIndex = g_firstSave.filterIndex;
    }
    QString path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_folder;
};

} // namespace

// The dialogs' state before any use, and how each keeps its own afterwards.
TEST_F(DocumentCommands, EachDialogRemembersItsOwnNameAndFilter)
{
    Offer firstSave;
    typeFormattedDocument();
    // The offer is recorded before the keys are sent, which is why filter 1 is expected below
    // although this answer picks filter 2.
    answerFileDialog(path("nota.txt"), &firstSave, 2);
    Form1->Salva1->Click();

    EXPECT_EQ(firstSave.dialog, QStringLiteral("SaveDialog1"));
    EXPECT_EQ(firstSave.name, QString());
    EXPECT_EQ(firstSave.filter, 1);
    EXPECT_EQ(firstSave.filters, (QStringList{QStringLiteral("File di ZNS Office (*.zwx)"),
                                              QStringLiteral("File di notepad (*.txt)"), QStringLiteral("Tutti i file")}));
    // With 1920 by 1080 available and a dialog of 640 by 480, the expected corner is (1280 / 2,
    // 600 / 3), that is (640, 200). Integer division drops any remainder.
    const QRect screen = Form1->screen()->availableGeometry();
    EXPECT_EQ(firstSave.position, QPoint((screen.width() - firstSave.size.width()) / 2,
                                         (screen.height() - firstSave.size.height()) / 3))
        << "a third of the free height above, centred across";
    EXPECT_TRUE(bytesOf(path("nota.txt")).startsWith("{\\rtf1")) << "the txt filter writes RTF too";
    // FileName holds the full path, while the dialog shows the bare name and the folder apart, as
    // the second Save below expects.
    EXPECT_EQ(Form1->SaveDialog1->FileName, path("nota.txt"));
    EXPECT_EQ(Form1->SaveDialog1->FilterIndex, 2);

    Offer firstOpen;
    // Filter 3 differs from the 2 chosen for Save, so a value shared by the two dialogs would show
    // up in the checks that follow.
    answerFileDialog(path("nota.txt"), &firstOpen, 3);
    clickOn(Form1->SpeedButton2);
    EXPECT_EQ(firstOpen.dialog, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(firstOpen.name, QString()) << "a Save never changes what Open offers";
    EXPECT_EQ(firstOpen.filter, 1);
    EXPECT_EQ(Form1->OpenDialog1->FilterIndex, 3);

    // The same command is now started from the toolbar instead of the menu; both have to use the
    // one remembered state.
    Offer secondSave;
    cancelFileDialog(&secondSave);
    clickOn(Form1->SpeedButton3);
    EXPECT_EQ(secondSave.name, QStringLiteral("nota.txt"));
    EXPECT_EQ(secondSave.folder, m_folder.path());
    EXPECT_EQ(secondSave.filter, 2) << "an Open never changes what Save offers";

    Offer secondOpen;
    cancelFileDialog(&secondOpen);
    Form1->Apri1->Click();
    EXPECT_EQ(secondOpen.name, QStringLiteral("nota.txt"));
    EXPECT_EQ(secondOpen.filter, 3);
    EXPECT_EQ(Form1->OpenDialog1->FileName, path("nota.txt")) << "a cancel changes nothing";
    EXPECT_EQ(Form1->OpenDialog1->FilterIndex, 3);
}

// The txt filter is chosen for a name ending in zwx. The folder must then hold exactly bozza.zwx,
// with no extension swapped or appended.
TEST_F(DocumentCommands, ChoosingAFilterNeverChangesTheNameTyped)
{
    typeFormattedDocument();
    answerFileDialog(path("bozza.zwx"), nullptr, 2);
    clickOn(Form1->SpeedButton3);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("bozza.zwx")});
    EXPECT_EQ(Form1->SaveDialog1->FilterIndex, 2);
}

TEST_F(DocumentCommands, NewEmptiesAChangedDocumentWithoutAsking)
{
    typeFormattedDocument();
    // Without a changed document the absence of a question would prove nothing.
    ASSERT_TRUE(Form1->RichEdit1->Modified());
    bool asked = false;
    // A trap rather than an expected answer: if New did ask, this would note it and close the box,
    // so the test fails instead of hanging.
    answerNextModal([&](QWidget* modal) {
        asked = true;
        modal->close();
    }, 300);
    clickOn(Form1->SpeedButton1);
    // Waits 350 ms, longer than the 300 passed with the trap, before the flag is read. The trap
    // refers to a local variable, so the test must not end while it may still run.
    QTest::qWait(350);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(Form1->RichEdit1->wholeDocument()->isEmpty());
    EXPECT_FALSE(Form1->RichEdit1->Modified());

    // What is typed next does not continue the bold red of the text that was there.
    QTest::keyClicks(Form1->RichEdit1, "nuovo");
    QTextCursor typed(Form1->RichEdit1->wholeDocument());
    // A cursor reports the format of the character before it, so position 3 reads the third letter
    // of "nuovo".
    typed.setPosition(3);
    EXPECT_FALSE(typed.charFormat().font().bold());
    // Asks whether a colour is set at all, since an explicit black would look right and still be a
    // leftover property.
    EXPECT_FALSE(typed.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(typed.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    Form1->Nuovo1->Click();
}

TEST_F(DocumentCommands, SavedFileOpensWithTheSameTextAndFormatting)
{
    typeFormattedDocument();
    // Taken before saving, as the reference for what the file must bring back.
    const rtf::Document typed = Form1->RichEdit1->content();
    answerFileDialog(path("lettera"));
    clickOn(Form1->SpeedButton3);
    EXPECT_TRUE(bytesOf(path("lettera")).startsWith("{\\rtf1")) << "the name is used as typed";
    // Hidden files are listed too, so a temporary file left beside the saved one would fail this
    // check.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lettera")});
    EXPECT_FALSE(Form1->RichEdit1->Modified());

    // Empties the editor first, so the content compared below can come from nowhere but the file.
    Form1->Nuovo1->Click();
    answerFileDialog(path("lettera"));
    Form1->Apri1->Click();
    EXPECT_TRUE(Form1->RichEdit1->content().sameContent(typed));
    EXPECT_EQ(Form1->RichEdit1->wholeDocument()->toPlainText(), QStringLiteral("Prima riga forte\nal centro"));
    QTextCursor cursor(Form1->RichEdit1->wholeDocument());
    // "Prima riga " takes positions 0 to 10 and "forte" 11 to 15. The cursor at 13 reads the
    // character before it, the "o" of "forte", well inside the bold red run.
    cursor.setPosition(13);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(Form1->RichEdit1->wholeDocument()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(Form1->SaveDialog1->FileName, path("lettera"));
}

// An empty document still gives a file with an RTF header, not one of zero bytes.
TEST_F(DocumentCommands, EmptyDocumentSavesAndOpensEmpty)
{
    Form1->Nuovo1->Click();
    answerFileDialog(path("vuoto.zwx"));
    clickOn(Form1->SpeedButton3);
    EXPECT_TRUE(bytesOf(path("vuoto.zwx")).startsWith("{\\rtf1"));
    // Fills the editor again, so that it ends up empty because of the Open. The document is
    // changed at this point, and Open must go straight to its file dialog: the queued answer looks
    // for the name field in the first modal that appears.
    typeFormattedDocument();
    answerFileDialog(path("vuoto.zwx"));
    clickOn(Form1->SpeedButton2);
    EXPECT_TRUE(Form1->RichEdit1->wholeDocument()->isEmpty());
}

TEST_F(DocumentCommands, ExistingFileIsReplacedOnlyAfterYes)
{
    const QByteArray old = "{\\rtf1 vecchio}";
    struct Case {
        const char* answer;
        std::function<void(QWidget*)> press;
        // Whether the answer lets the save go ahead. The same flag decides the Modified check, as
        // a refused save leaves the document changed.
        bool replaced;
    };
    // Makes a press function for the button with that object name. It keeps just the pointer,
    // which is enough because the callers pass string literals.
    const auto button = [](const char* name) {
        return [name](QWidget* box) { clickOn(box->findChild<QPushButton*>(QString::fromLatin1(name))); };
    };
    // Enter has to act as Yes, while Escape and closing the window have to act as a refusal.
    const Case cases[] = {
        {"Yes", button("Yes"), true},
        {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, true},
        {"No", button("No"), false},
        {"Cancel", button("Cancel"), false},
        {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"close box", [](QWidget* box) { box->close(); }, false},
    };
    for (const Case& c : cases) {
        // Written again in each round, because the rounds that say yes replace it.
        writeBytes(path("esistente.zwx"), old);
        typeFormattedDocument();
        QString caption, message;
        QStringList buttons;
        QRect placed;
        answerNextModal([&](QWidget* dialog) {
            // The confirmation appears when Return is pressed in the file dialog, so its answer is
            // queued here, while that dialog is open and before the key is sent. No answer is
            // queued for a third dialog: a refusal has to end the command.
            answerNextModal([&](QWidget* box) {
                caption = box->windowTitle();
                message = box->findChild<QLabel*>(QStringLiteral("Message"))->text();
                for (QPushButton* shown : box->findChildren<QPushButton*>())
                    buttons << shown->text();
                // Both values include the window frame, which the centring check needs.
                placed = QRect(box->pos(), box->frameGeometry().size());
                c.press(box);
            });
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, path("esistente.zwx"));
            QTest::keyClick(field, Qt::Key_Return);
        });
        clickOn(Form1->SpeedButton3);

        EXPECT_EQ(caption, QStringLiteral("Confirm")) << c.answer;
        EXPECT_EQ(message, QStringLiteral("Sovrascrivere il file esistente? ") + path("esistente.zwx")) << c.answer;
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")}));
        // With 1080 available and a box 180 high, the top edge is expected at 900 / 2 = 450, where
        // the file dialog's rule would divide by 3.
        const QRect screen = Form1->screen()->availableGeometry();
        EXPECT_EQ(placed.topLeft(),
                  QPoint((screen.width() - placed.width()) / 2, (screen.height() - placed.height()) / 2))
            << "centred on the screen, not on the window";
        // Compares with the old bytes instead of the new RTF: they must differ when the answer was
        // yes and be identical otherwise.
        EXPECT_EQ(bytesOf(path("esistente.zwx")) != old, c.replaced) << c.answer;
        EXPECT_EQ(Form1->RichEdit1->Modified(), !c.replaced) << c.answer;
    }
}

TEST_F(DocumentCommands, SaveFailuresLeaveTheFileAndTheModifiedFlag)
{
    const QByteArray old = "{\\rtf1 intatto}";
    writeBytes(path("sola-lettura.zwx"), old);
    ::chmod(QFile::encodeName(path("sola-lettura.zwx")).constData(), 0444);
    writeBytes(path("pieno.zwx"), old);

    // Fills the disk after the first kilobyte, reporting only a short count.
    class FullDisk : public FileWriter {
    public:
        // Passes at most 1024 bytes of a request on, so asking for 3000 returns no more than 1024.
        // No error is raised, and the save has to notice the short count itself.
        ssize_t write(int descriptor, const char* data, std::size_t size) override
        {
            return FileWriter::write(descriptor, data, std::min<std::size_t>(size, 1024));
        }
    } fullDisk;

    struct Case {
        const char* name;
        // Null for the case that needs no special writer, since there the file's own permissions
        // cause the failure.
        FileWriter* writer;
        QString failure;
    };
    const Case cases[] = {
        {"sola-lettura.zwx", nullptr, QStringLiteral("Cannot create file ") + path("sola-lettura.zwx") + "."},
        {"pieno.zwx", &fullDisk, QStringLiteral("Failed to Save Stream.")},
    };
    for (const Case& c : cases) {
        typeFormattedDocument();
        // At least 2000 bytes of text push the RTF beyond 1024, so the limit in FullDisk is sure
        // to be reached.
        QTest::keyClicks(Form1->RichEdit1, QString(2000, QLatin1Char('x')));
        QString shown;
        FileWriter::install(c.writer);
        answerNextModal([&](QWidget* dialog) {
            answerNextModal([&](QWidget* box) {
                // Third answer in the chain: file dialog, confirmation, failure box. It has to be
                // queued before Yes is clicked, because that click starts the save that fails.
                answerFailureBox(&shown);
                clickOn(box->findChild<QPushButton*>(QStringLiteral("Yes")));
            });
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, path(c.name));
            QTest::keyClick(field, Qt::Key_Return);
        });
        clickOn(Form1->SpeedButton3);
        // fullDisk is a local of this test, so its pointer must not stay installed after the
        // click.
        FileWriter::install(nullptr);

        EXPECT_EQ(shown, c.failure) << c.name;
        // Holds for pieno.zwx as well, where writing had already begun: the old file has to
        // survive a save that breaks off halfway.
        EXPECT_EQ(bytesOf(path(c.name)), old) << c.name;
        EXPECT_TRUE(Form1->RichEdit1->Modified()) << c.name;
    }
    // The two are the files written at the start; a hidden leftover would make it three.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

TEST_F(DocumentCommands, OpenFailuresLeaveTheDocumentAsItWas)
{
    // A named pipe exists under its name but is no regular file. A plain blocking open for reading
    // would wait for a writer, so Open has to refuse it rather than hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("tubo")).constData(), 0666), 0);
    for (const char* name : {"mancante.zwx", "tubo"}) {
        typeFormattedDocument();
        const rtf::Document before = Form1->RichEdit1->content();
        QString shown;
        answerNextModal([&](QWidget* dialog) {
            // Queued before Return is pressed below; the failure box follows the file dialog
            // directly, with no confirmation between them.
            answerFailureBox(&shown);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, path(name));
            QTest::keyClick(field, Qt::Key_Return);
        });
        clickOn(Form1->SpeedButton2);
        EXPECT_EQ(shown, QStringLiteral("Cannot open file ") + path(name) + ".") << name;
        EXPECT_TRUE(Form1->RichEdit1->content().sameContent(before)) << name;
        // Unlike a cancel, a failed Open has already accepted the name, so the dialog offers it
        // again.
        EXPECT_EQ(Form1->OpenDialog1->FileName, path(name)) << "a failed Open keeps the name";
    }
}

TEST_F(DocumentCommands, CancelledDialogsChangeNothing)
{
    typeFormattedDocument();
    const rtf::Document before = Form1->RichEdit1->content();
    const QString openName = Form1->OpenDialog1->FileName;
    const QString saveName = Form1->SaveDialog1->FileName;
    const int openFilter = Form1->OpenDialog1->FilterIndex;
    const int saveFilter = Form1->SaveDialog1->FilterIndex;
    for (auto* button : {Form1->SpeedButton2, Form1->SpeedButton3}) {
        // Changes both the name and the filter before Escape, so a dialog that stored its fields
        // while they were edited would be caught by the checks below.
        answerNextModal([this](QWidget* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(field, path("mai.zwx"));
            QTest::keyClick(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), Qt::Key_Down);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        clickOn(button);
    }
    EXPECT_TRUE(Form1->RichEdit1->content().sameContent(before));
    EXPECT_TRUE(Form1->RichEdit1->Modified());
    EXPECT_EQ(Form1->OpenDialog1->FileName, openName);
    EXPECT_EQ(Form1->SaveDialog1->FileName, saveName);
    EXPECT_EQ(Form1->OpenDialog1->FilterIndex, openFilter);
    EXPECT_EQ(Form1->SaveDialog1->FilterIndex, saveFilter);
    EXPECT_FALSE(QFile::exists(path("mai.zwx")));
}
