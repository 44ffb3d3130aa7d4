/*
 * Drives the font, background and text colour commands through their real dialogs and checks what
 * they leave in the editor. Helpers queue an answer, trigger the command and return once the
 * dialog has closed; results are then read from the cursor's character format, the converted model
 * or a saved RTF file. The fixture gives each test fresh, fully selected text and an automatic
 * base colour. It does not reset the background, so the tests that change it set it again at their
 * end.
 */
#include "GuiTest.h"
#include "bridge/RichTextBridge.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "Unit1.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cmath>

namespace {

template <typename T>
T* control(QWidget* dialog, const char* name)
{
    auto* found = dialog->findChild<T*>(QLatin1String(name));
    // A function that returns a value cannot use ASSERT_NE, so a missing control is recorded as a
    // failure and null is still handed back.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void typeInto(QLineEdit* field, const QString& text)
{
    // Clears what the dialog filled in, then sends real key presses: QLineEdit emits textEdited
    // for typing but not for setText().
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void pickListItem(QListWidget* list, const QString& text)
{
    // Exact matching keeps "Bold" from also finding "Bold Oblique". The click uses viewport
    // coordinates because visualItemRect() gives its rectangle in them.
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items.front()).center());
}

// Runs Change font from the toolbar, acting in the dialog with `act` and then pressing
// OK, or Cancel when `confirm` is false.
void changeFont(const std::function<void(QWidget*)>& act, bool confirm = true)
{
    // Set as the handler's last step, so the check after the click fails if no dialog opened.
    bool answered = false;
    answerNextModal([&](QWidget* dialog) {
        act(dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        clickOn(buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
        answered = true;
    });
    clickOn(Form1->SpeedButton9);
    EXPECT_TRUE(answered);
}

// Runs a colour command, choosing `chosen` and pressing OK, or cancelling when it is invalid.
void chooseColor(TMenuItem* command, const QColor& chosen, QColor* preset = nullptr)
{
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Read before the choice below replaces it, so the caller gets the colour the dialog
        // opened on, also when it is cancelled.
        if (preset)
            *preset = dialog->currentColor();
        // A default-built QColor is invalid and stands for Cancel; the return keeps accept() from
        // being reached.
        if (!chosen.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(chosen);
        dialog->accept();
    });
    command->Click();
}

rtf::CharFormat selectionModelFormat()
{
    // Converts just the selected range and looks at position 0 of the result, so in a selection of
    // mixed formats one format alone is reported.
    const QTextCursor cursor = Form1->RichEdit1->wholeCursor();
    return RichTextBridge::toModel(*Form1->RichEdit1->wholeDocument(), cursor.selectionStart(), cursor.selectionEnd())
        .formatAt(0);
}

int pointsAfterRoundTrip(int points)
{
    // Sizes pass through whole pixels and back to whole points. At 96 dpi, 10 points are 13.33
    // pixels, rounded to 13, which is 9.75 points and rounds to 10 again. On a coarse 36 dpi
    // screen, 11 points would be 5.5 pixels, rounded to 6, and come back as 12.
    const int dpi = Form1->RichEdit1->logicalDpiY();
    return int(std::lround(std::lround(points * dpi / 72.0) * 72.0 / dpi));
}

class AppearanceCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is replaced before the selection is made, since replacing it would drop the
        // selection. The invalid colour makes the base colour automatic again after a test that
        // set one.
        Form1->RichEdit1->wholeDocument()->setPlainText(QStringLiteral("sample text"));
        Form1->RichEdit1->setBaseFontColor(QColor());
        Form1->activateWindow();
        Form1->RichEdit1->setFocus();
        Form1->Selezionatutto1->Click();
    }
};

} // namespace

TEST_F(AppearanceCommands, ChangeFontFollowsTheDialogsResultRules)
{
    struct Row {
        const char* name;
        std::function<void(QWidget*)> act;
        QString face;
        int points;
        bool bold;
        QColor color; ///< invalid: automatic
        int charset;
    };
    // Each row changes one thing in the dialog and lists the whole expected result, so side
    // effects show up too. Untouched sizes are expected as 8, while typed ones go through
    // pointsAfterRoundTrip(). The last two rows differ in how the face is compared: "ms sans
    // serif" counts as the same face and keeps charset 1, though the name is stored as typed.
    const Row rows[] = {
        {"untouched gives the base font", [](QWidget*) {}, "MS Sans Serif", 8, false, {}, 1},
        {"a bold style", [](QWidget* d) { pickListItem(control<QListWidget>(d, "styleList"), "Bold"); },
         "MS Sans Serif", 8, true, {}, 1},
        {"a typed size, whole points", [](QWidget* d) { typeInto(control<QLineEdit>(d, "size"), "10"); },
         "MS Sans Serif", pointsAfterRoundTrip(10), false, {}, 1},
        {"sizes are not limited", [](QWidget* d) { typeInto(control<QLineEdit>(d, "size"), "200"); },
         "MS Sans Serif", pointsAfterRoundTrip(200), false, {}, 1},
        {"a colour chosen in the list", [](QWidget* d) { QTest::keyClick(control<QComboBox>(d, "color"), Qt::Key_Down); },
         "MS Sans Serif", 8, false, QColor(0x80, 0, 0), 1},
        {"a script chosen in the list", [](QWidget* d) { QTest::keyClick(control<QComboBox>(d, "script"), Qt::Key_Down); },
         "MS Sans Serif", 8, false, {}, 238},
        {"another face takes the script shown", [](QWidget* d) { typeInto(control<QLineEdit>(d, "faceName"), "DejaVu Sans"); },
         "DejaVu Sans", 8, false, {}, 0},
        {"the same face in other case keeps the script", [](QWidget* d) { typeInto(control<QLineEdit>(d, "faceName"), "ms sans serif"); },
         "ms sans serif", 8, false, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts every row from new, fully selected text, so that a format applied by one row
        // cannot pass for the result of the next.
        Form1->RichEdit1->wholeDocument()->setPlainText(QStringLiteral("sample text"));
        Form1->Selezionatutto1->Click();
        changeFont(row.act);
        // A cursor reports the format of one character next to its position, not a summary of the
        // selection.
        const QTextCharFormat format = Form1->RichEdit1->wholeCursor().charFormat();
        EXPECT_EQ(format.fontFamilies().toStringList().value(0), row.face);
        EXPECT_EQ(format.fontPointSize(), row.points);
        EXPECT_EQ(format.fontWeight() > QFont::Normal, row.bold);
        EXPECT_FALSE(format.fontItalic());
        // The property itself is tested, because a format without a foreground brush still reports
        // black as its colour and could not be told from a chosen black.
        EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush), row.color.isValid());
        if (row.color.isValid()) {
            EXPECT_EQ(format.foreground().color(), row.color);
        }
        EXPECT_EQ(selectionModelFormat().charset, row.charset);
        EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("sample text"));
    }
}

TEST_F(AppearanceCommands, ObliqueStylesAreItalic)
{
    const QString face = QStringLiteral("DejaVu Sans");
    // The style names come from the installed font files, so without the oblique ones there is
    // nothing to pick in the list.
    if (!QFontDatabase::styles(face).contains(QStringLiteral("Bold Oblique")))
        GTEST_SKIP() << "DejaVu Sans with its oblique styles is not installed (fonts-dejavu-extra)";
    QString preselected;
    bool obliqueSampleSlanted = false;
    bool boldObliqueSampleSlanted = false;
    changeFont([&](QWidget* d) {
        // The face comes first, as the styles picked below belong to it. The preselected style is
        // read before a click changes it.
        typeInto(control<QLineEdit>(d, "faceName"), face);
        preselected = control<QLineEdit>(d, "styleName")->text();
        auto* styles = control<QListWidget>(d, "styleList");
        auto* sample = control<QLabel>(d, "sample");
        pickListItem(styles, "Oblique");
        // QFontInfo describes the font actually matched, so this shows that a slanted face was
        // found and not merely asked for.
        obliqueSampleSlanted = QFontInfo(sample->font()).style() != QFont::StyleNormal;
        pickListItem(styles, "Bold Oblique");
        boldObliqueSampleSlanted = QFontInfo(sample->font()).style() != QFont::StyleNormal && sample->font().bold();
    });
    // Opened on an upright font, an upright style is preselected.
    EXPECT_FALSE(preselected.contains(QStringLiteral("Oblique"))) << preselected.toStdString();
    EXPECT_TRUE(obliqueSampleSlanted);
    EXPECT_TRUE(boldObliqueSampleSlanted);
    const QTextCharFormat format = Form1->RichEdit1->wholeCursor().charFormat();
    // "Bold Oblique" was picked last, so OK applies both attributes, with oblique stored as
    // italic.
    EXPECT_TRUE(format.fontItalic());
    EXPECT_GT(format.fontWeight(), QFont::Normal);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("oblique.rtf"));
    Form1->RichEdit1->SaveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    // The control words themselves, not the start of a longer one such as \info, nor the word turned off (\i0).
    EXPECT_TRUE(QString::fromLatin1(rtf).contains(QRegularExpression(QStringLiteral(R"(\\i(?![a-z]|0))")))) << rtf.toStdString();
    // The same pattern for bold: \b and \b1 match, while \b0 and longer words such as \blue255 do
    // not.
    EXPECT_TRUE(QString::fromLatin1(rtf).contains(QRegularExpression(QStringLiteral(R"(\\b(?![a-z]|0))")))) << rtf.toStdString();
}

TEST_F(AppearanceCommands, ChangeFontOpensOnTheBaseFontAndCancelChangesNothing)
{
    // Gives the selection a format unlike the base font; otherwise the second opening could not
    // show which of the two the dialog starts from.
    changeFont([](QWidget* d) {
        pickListItem(control<QListWidget>(d, "styleList"), "Bold");
        typeInto(control<QLineEdit>(d, "size"), "14");
    });
    // Stops here if the first change failed, since the final check compares against this same
    // size.
    ASSERT_EQ(Form1->RichEdit1->wholeCursor().charFormat().fontPointSize(), pointsAfterRoundTrip(14));
    QString face, size, style;
    changeFont(
        [&](QWidget* d) {
            face = control<QLineEdit>(d, "faceName")->text();
            size = control<QLineEdit>(d, "size")->text();
            style = control<QLineEdit>(d, "styleName")->text();
            // A size that would be visible in the text if Cancel still applied the dialog's
            // values.
            typeInto(control<QLineEdit>(d, "size"), "30");
        },
        false);
    EXPECT_EQ(face, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(size, QStringLiteral("8"));
    EXPECT_EQ(style, QStringLiteral("Regular"));
    EXPECT_EQ(Form1->RichEdit1->wholeCursor().charFormat().fontPointSize(), pointsAfterRoundTrip(14)) << "cancelled";
}

TEST_F(AppearanceCommands, ChangeFontWithNothingSelectedSetsTheTypingAttributes)
{
    // Moving the cursor drops the selection from SetUp, so the command has no text to format and
    // acts on what is typed next.
    Form1->RichEdit1->moveCursor(QTextCursor::End);
    changeFont([](QWidget* d) { pickListItem(control<QListWidget>(d, "styleList"), "Bold"); });
    QTest::keyClicks(Form1->RichEdit1, QStringLiteral("X"));
    // "sample text" has 11 characters, at positions 0 to 10, so the typed X stands at position 11.
    Form1->RichEdit1->select(11, 1);
    EXPECT_EQ(Form1->RichEdit1->wholeCursor().selectedText(), QStringLiteral("X"));
    EXPECT_TRUE(Form1->RichEdit1->wholeCursor().charFormat().fontWeight() > QFont::Normal);
    // The first of the old characters must have kept its normal weight.
    Form1->RichEdit1->select(0, 1);
    EXPECT_FALSE(Form1->RichEdit1->wholeCursor().charFormat().fontWeight() > QFont::Normal);
}

TEST_F(AppearanceCommands, TextColourIsTheBaseColourThatChangeFontStartsFrom)
{
    QColor preset;
    // `preset` receives the opening colour before red is chosen, so one call checks both the start
    // value and the result.
    chooseColor(Form1->Testo1, QColor(Qt::red), &preset);
    EXPECT_EQ(preset, QGuiApplication::palette().color(QPalette::Text)) << "the automatic colour resolved to RGB";
    EXPECT_EQ(Form1->RichEdit1->baseFontColor(), QColor(Qt::red));
    EXPECT_EQ(Form1->RichEdit1->palette().color(QPalette::Text), QColor(Qt::red)) << "text without a colour follows";
    EXPECT_FALSE(Form1->RichEdit1->wholeCursor().charFormat().hasProperty(QTextFormat::ForegroundBrush))
        << "the selection's attributes stay";

    // Only the face is changed, yet the base colour is written into the selection as an explicit
    // foreground, because Change font starts from the base font, colour included.
    changeFont([](QWidget* d) { typeInto(control<QLineEdit>(d, "faceName"), "DejaVu Sans"); });
    const QTextCharFormat format = Form1->RichEdit1->wholeCursor().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(format.foreground().color(), QColor(Qt::red));

    chooseColor(Form1->Testo1, QColor(), &preset);
    EXPECT_EQ(preset, QColor(Qt::red)) << "opens on the base colour";
    EXPECT_EQ(Form1->RichEdit1->baseFontColor(), QColor(Qt::red)) << "cancelled";
}

TEST_F(AppearanceCommands, BackgroundColourBelongsToTheControlAndSurvivesNew)
{
    const QColor before = Form1->RichEdit1->Color();
    QColor preset;
    // Cancelled first, to show that opening the dialog alone leaves the background as it was.
    chooseColor(Form1->Sfondo1, QColor(), &preset);
    EXPECT_EQ(preset, before);
    EXPECT_EQ(Form1->RichEdit1->Color(), before);

    chooseColor(Form1->Sfondo1, QColor(10, 20, 30));
    EXPECT_EQ(Form1->RichEdit1->Color(), QColor(10, 20, 30));
    EXPECT_EQ(Form1->RichEdit1->viewport()->palette().color(QPalette::Base), QColor(10, 20, 30));
    Form1->Nuovo1->Click();
    EXPECT_EQ(Form1->RichEdit1->Color(), QColor(10, 20, 30));
    // The fixture leaves the background alone, so the colour found at the start is put back here.
    chooseColor(Form1->Sfondo1, before);
}

TEST_F(AppearanceCommands, CustomColoursAreSharedAndKeptOnlyFromOk)
{
    // Qt keeps one table of custom colours for the whole process. Its first entry is noted before
    // any dialog opens and compared again at the end.
    const QColor outside = QColorDialog::customColor(0);
    const QColor kept(1, 2, 3);
    const QColor dropped(4, 5, 6);
    const auto addCustom = [](QColorDialog* dialog, const QColor& color) {
        dialog->setCurrentColor(color);
        // Finds the add button by its English label, so the test needs Qt's dialog texts
        // untranslated.
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text().contains(QStringLiteral("Custom")))
                clickOn(button);
    };
    QColor seen;
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        addCustom(dialog, kept);
        // Read while the dialog is open, because Qt's own table is put back afterwards and would
        // not show the colour.
        seen = QColorDialog::customColor(0);
        dialog->accept();
    });
    Form1->Sfondo1->Click();
    ASSERT_EQ(seen, kept) << "the dialog's add button fills the first custom colour";

    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        seen = QColorDialog::customColor(0);
        // Added and then cancelled; the third showing must offer `kept` again and not this colour.
        addCustom(dialog, dropped);
        dialog->reject();
    });
    Form1->Testo1->Click();
    EXPECT_EQ(seen, kept) << "offered again by the other command";

    answerNextModal([&](QWidget* modal) {
        seen = QColorDialog::customColor(0);
        qobject_cast<QDialog*>(modal)->reject();
    });
    Form1->Testo1->Click();
    EXPECT_EQ(seen, kept) << "the cancelled showing left no trace";
    EXPECT_EQ(QColorDialog::customColor(0), outside) << "Qt's own table is given back";
    // Accepting the first dialog made the nearly black `kept` colour the background, so a light
    // one is set for later tests.
    chooseColor(Form1->Sfondo1, QColor(Qt::white));
}
