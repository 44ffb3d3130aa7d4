/*
 * Lets the user choose a font, its effects, colour and character set in a modal window. Execute
 * turns the component's font height into points, opens a FontWindow on it and, after OK, builds a
 * new font from the window's widgets. Inside the window a change of face rebuilds the style and
 * script lists, and nearly every other change ends in showSample. The window never writes to the
 * component: it only exposes its widgets and two flags telling whether the user picked a colour or
 * a script, which decide what Execute takes over.
 */
#include "TFontDialog.h"

#include "FontUnits.h"

#include "Colors.h"
#include "QtTexts.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

// The name is only marked for translation here and goes through tr() when the window is built, so
// the marked context must stay the class name FontWindow.
struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The colour list of the choose-font dialog's effects.
constexpr NamedColor kColors[] = {
    {QT_TRANSLATE_NOOP("FontWindow", "Black"), 0x000000},   {QT_TRANSLATE_NOOP("FontWindow", "Maroon"), 0x800000},
    {QT_TRANSLATE_NOOP("FontWindow", "Green"), 0x008000},   {QT_TRANSLATE_NOOP("FontWindow", "Olive"), 0x808000},
    {QT_TRANSLATE_NOOP("FontWindow", "Navy"), 0x000080},    {QT_TRANSLATE_NOOP("FontWindow", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("FontWindow", "Teal"), 0x008080},    {QT_TRANSLATE_NOOP("FontWindow", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("FontWindow", "Silver"), 0xC0C0C0},  {QT_TRANSLATE_NOOP("FontWindow", "Red"), 0xFF0000},
    {QT_TRANSLATE_NOOP("FontWindow", "Lime"), 0x00FF00},    {QT_TRANSLATE_NOOP("FontWindow", "Yellow"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("FontWindow", "Blue"), 0x0000FF},    {QT_TRANSLATE_NOOP("FontWindow", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("FontWindow", "Aqua"), 0x00FFFF},    {QT_TRANSLATE_NOOP("FontWindow", "White"), 0xFFFFFF},
};

// Scripts may share a writing system: a face with Latin offers Western, Central European, Baltic
// and Turkish alike. The charset is what findData looks up, so each entry needs its own.
struct Script {
    const char* name;
    int charset;
    QFontDatabase::WritingSystem writingSystem;
};

// The scripts a face can offer, as character sets, and the writing system that offers each.
constexpr Script kScripts[] = {
    {QT_TRANSLATE_NOOP("FontWindow", "Western"), 0, QFontDatabase::Latin},
    {QT_TRANSLATE_NOOP("FontWindow", "Central European"), 238, QFontDatabase::Latin},
    {QT_TRANSLATE_NOOP("FontWindow", "Baltic"), 186, QFontDatabase::Latin},
    {QT_TRANSLATE_NOOP("FontWindow", "Turkish"), 162, QFontDatabase::Latin},
    {QT_TRANSLATE_NOOP("FontWindow", "Vietnamese"), 163, QFontDatabase::Vietnamese},
    {QT_TRANSLATE_NOOP("FontWindow", "Greek"), 161, QFontDatabase::Greek},
    {QT_TRANSLATE_NOOP("FontWindow", "Cyrillic"), 204, QFontDatabase::Cyrillic},
    {QT_TRANSLATE_NOOP("FontWindow", "Hebrew"), 177, QFontDatabase::Hebrew},
    {QT_TRANSLATE_NOOP("FontWindow", "Arabic"), 178, QFontDatabase::Arabic},
    {QT_TRANSLATE_NOOP("FontWindow", "Thai"), 222, QFontDatabase::Thai},
    {QT_TRANSLATE_NOOP("FontWindow", "Japanese"), 128, QFontDatabase::Japanese},
    {QT_TRANSLATE_NOOP("FontWindow", "Hangul"), 129, QFontDatabase::Korean},
    {QT_TRANSLATE_NOOP("FontWindow", "Chinese Simplified"), 134, QFontDatabase::SimplifiedChinese},
    {QT_TRANSLATE_NOOP("FontWindow", "Chinese Traditional"), 136, QFontDatabase::TraditionalChinese},
    {QT_TRANSLATE_NOOP("FontWindow", "Symbol"), 2, QFontDatabase::Symbol},
};

// Suggestions for the size list only; the edit field takes any whole size from 1 to kLargestSize.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The largest size in points that a font's height can carry.
constexpr int kLargestSize = 1638;
constexpr int kRegular = QFont::Normal;
constexpr int kBold = QFont::Bold;
// Each style item carries its weight and slant as data, so its displayed name, which may be
// translated or the face's own, never has to be interpreted.
constexpr int kWeightRole = Qt::UserRole;
constexpr int kItalicRole = Qt::UserRole + 1;

} // namespace

// The window of the choose-font dialog. It reports what the user chose; the rules
// of what the component takes over are TFontDialog::Execute's.
class FontWindow : public QDialog {
    Q_OBJECT
public:
    // Builds the widgets, connects them, and only then fills in the opening values, because
    // setting the face relies on the connections to fill the style and script lists.
    FontWindow(QWidget* owner, const QFont& font, int points, const QColor& color, int charset)
        : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    {
        setObjectName(QStringLiteral("FontWindow"));
        setWindowTitle(tr("Font"));

        faceEdit = named<QLineEdit>("faceName");
        faceList = named<QListWidget>("faceList");
        faceList->addItems(QFontDatabase::families());
        styleEdit = named<QLineEdit>("styleName");
        styleEdit->setReadOnly(true);
        styleList = named<QListWidget>("styleList");
        sizeEdit = named<QLineEdit>("size");
        sizeEdit->setValidator(new QIntValidator(1, kLargestSize, sizeEdit));
        sizeList = named<QListWidget>("sizeList");
        for (int size : kSizes)
            sizeList->addItem(QString::number(size));
        strikeOut = named<QCheckBox>("strikeOut", qtText("QFontDialog", "Stri&keout"));
        underline = named<QCheckBox>("underline", qtText("QFontDialog", "&Underline"));
        colorBox = named<QComboBox>("color");
        for (const NamedColor& named : kColors) {
            QPixmap swatch(16, 12);
            swatch.fill(QColor::fromRgb(named.rgb));
            colorBox->addItem(QIcon(swatch), tr(named.name), QColor::fromRgb(named.rgb));
        }
        scriptBox = named<QComboBox>("script");
        sample = named<QLabel>("sample", QStringLiteral("AaBbYyZz"));
        sample->setAlignment(Qt::AlignCenter);
        sample->setMinimumSize(160, 48);
        sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);

        auto* effects = new QGroupBox(qtText("QFontDialog", "Effects"));
        auto* effectsLayout = new QVBoxLayout(effects);
        effectsLayout->addWidget(strikeOut);
        effectsLayout->addWidget(underline);
        effectsLayout->addWidget(labelFor(tr("&Color:"), colorBox));
        effectsLayout->addWidget(colorBox);
        auto* sampleGroup = new QGroupBox(qtText("QFontDialog", "Sample"));
        (new QVBoxLayout(sampleGroup))->addWidget(sample);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* grid = new QGridLayout;
        grid->addWidget(labelFor(qtText("QFontDialog", "&Font"), faceEdit), 0, 0);
        grid->addWidget(labelFor(qtText("QFontDialog", "Font st&yle"), styleList), 0, 1);
        grid->addWidget(labelFor(qtText("QFontDialog", "&Size"), sizeEdit), 0, 2);
        grid->addWidget(faceEdit, 1, 0);
        grid->addWidget(styleEdit, 1, 1);
        grid->addWidget(sizeEdit, 1, 2);
        grid->addWidget(faceList, 2, 0);
        grid->addWidget(styleList, 2, 1);
        grid->addWidget(sizeList, 2, 2);
        grid->addWidget(buttons, 1, 3, 2, 1, Qt::AlignTop);
        grid->addWidget(effects, 3, 0);
        auto* right = new QVBoxLayout;
        right->addWidget(sampleGroup);
        right->addWidget(labelFor(tr("Sc&ript:"), scriptBox));
        right->addWidget(scriptBox);
        grid->addLayout(right, 3, 1, 1, 2);
        grid->setColumnMinimumWidth(0, 160);
        setLayout(grid);

        // The comparison ignores case so that typing "arial", which selects "Arial" in the list,
        // does not overwrite the text being typed. It also ends the round trip between list and
        // field.
        connect(faceList, &QListWidget::currentTextChanged, this, [this](const QString& face) {
            if (!face.isEmpty() && face.compare(faceEdit->text(), Qt::CaseInsensitive) != 0)
                faceEdit->setText(face);
        });
        connect(faceEdit, &QLineEdit::textChanged, this, [this] { faceChanged(); });
        connect(styleList, &QListWidget::currentTextChanged, styleEdit, &QLineEdit::setText);
        connect(styleList, &QListWidget::currentRowChanged, this, [this] { showSample(); });
        connect(sizeList, &QListWidget::currentTextChanged, this, [this](const QString& size) {
            if (!size.isEmpty() && size != sizeEdit->text())
                sizeEdit->setText(size);
        });
        connect(sizeEdit, &QLineEdit::textChanged, this, [this] { showSample(); });
        connect(strikeOut, &QCheckBox::toggled, this, [this] { showSample(); });
        connect(underline, &QCheckBox::toggled, this, [this] { showSample(); });
        // The activated signal comes from the user's choice, not from setCurrentIndex, so the flag
        // stays false while the constructor sets the opening colour. The script box below relies
        // on the same when faceChanged refills it.
        connect(colorBox, &QComboBox::activated, this, [this] {
            colorChosen = true;
            showSample();
        });
        connect(scriptBox, &QComboBox::activated, this, [this] { scriptChosen = true; });

        // These two must be set before the face: faceChanged runs from setText, finds no current
        // style or script yet, and picks the rows nearest to these values.
        m_wanted = {font.bold() ? kBold : kRegular, font.italic()};
        m_charset = charset;
        faceEdit->setText(font.family());
        // An empty family leaves the empty field unchanged, so no textChanged arrives and the
        // lists have to be filled by hand. Once faceChanged has run, the style list has at least
        // one row.
        if (styleList->count() == 0)
            faceChanged();
        sizeEdit->setText(QString::number(points));
        strikeOut->setChecked(font.strikeOut());
        underline->setChecked(font.underline());
        // A colour outside the list gives index -1 and leaves the box without a selection. The
        // sample then uses the window text colour, and Execute keeps the component's colour unless
        // the user picks one.
        colorBox->setCurrentIndex(colorBox->findData(colorToRgb(color)));
        showSample();
    }

    /// The weight of the chosen style, 400 for a regular one.
    int weight() const { return styleList->currentItem() ? styleList->currentItem()->data(kWeightRole).toInt() : m_wanted.weight; }
    // With no current style, as while faceChanged rebuilds the list, the wanted style answers
    // instead, so showSample can run at that moment too.
    bool italic() const { return styleList->currentItem() ? styleList->currentItem()->data(kItalicRole).toBool() : m_wanted.italic; }
    QColor color() const { return colorBox->currentData().value<QColor>(); }
    // The charset the window was given, or the last one saved by faceChanged, stands in while no
    // script is selected.
    int charset() const { return scriptBox->currentIndex() >= 0 ? scriptBox->currentData().toInt() : m_charset; }

    // Execute reads these after the dialog has closed. The widgets belong to the window through
    // its layouts and are deleted with it.
    QLineEdit* faceEdit;
    QListWidget* faceList;
    QLineEdit* styleEdit;
    QListWidget* styleList;
    QLineEdit* sizeEdit;
    QListWidget* sizeList;
    QCheckBox* strikeOut;
    QCheckBox* underline;
    QComboBox* colorBox;
    QComboBox* scriptBox;
    QLabel* sample;
    // Set only by a choice of the user's; Execute leaves the component's colour alone without the
    // first, and its charset without the second unless the face changed.
    bool colorChosen = false;
    bool scriptChosen = false;

private:
    struct Style {
        int weight;
        bool italic;
    };

    // Creates a widget without a parent and gives it an object name; the layout it is added to
    // makes it a child of the window or of a group box.
    template <typename Widget, typename... Arguments>
    Widget* named(const char* name, Arguments&&... arguments)
    {
        auto* widget = new Widget(std::forward<Arguments>(arguments)...);
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    // The buddy receives the focus when the label's mnemonic is pressed.
    static QLabel* labelFor(const QString& text, QWidget* buddy)
    {
        auto* label = new QLabel(text);
        label->setBuddy(buddy);
        return label;
    }

    // A new face brings its own styles and scripts; the style and script chosen so far
    // stay as near as the face allows.
    void faceChanged()
    {
        const QString face = faceEdit->text();
        // MatchFixedString compares the whole name without regard to case. The list's selection
        // follows a match; a name that is not installed leaves it where it was.
        const auto matches = faceList->findItems(face, Qt::MatchFixedString);
        if (!matches.isEmpty())
            faceList->setCurrentItem(matches.front());
        // The selection has to be saved before the lists are cleared. What is saved is the row
        // that was current, even if it was only the nearest one: going from Bold to a face with
        // Regular alone makes Regular the wanted style for the next face.
        if (styleList->currentItem())
            m_wanted = {weight(), italic()};
        if (scriptBox->currentIndex() >= 0)
            m_charset = charset();

        // The font database is asked with the list's spelling, not the typed one; an empty string
        // marks a face that is not installed.
        const QString installed = matches.isEmpty() ? QString() : matches.front()->text();
        styleList->clear();
        const QStringList styles = installed.isEmpty() ? QStringList{} : QFontDatabase::styles(installed);
        // A face without known styles gets the four usual ones, so the style list is never empty.
        if (styles.isEmpty()) {
            addStyle(tr("Regular"), kRegular, false);
            addStyle(tr("Italic"), kRegular, true);
            addStyle(tr("Bold"), kBold, false);
            addStyle(tr("Bold Italic"), kBold, true);
        } else {
            for (const QString& style : styles)
                addStyle(style, QFontDatabase::weight(installed, style), slanted(installed, style));
        }
        // The strict comparison keeps the first of equally near styles.
        int nearest = 0;
        for (int row = 1; row < styleList->count(); ++row)
            if (distance(styleList->item(row)) < distance(styleList->item(nearest)))
                nearest = row;
        // Selecting the row also updates the read-only style field and the sample through the
        // connections made in the constructor.
        styleList->setCurrentRow(nearest);

        scriptBox->clear();
        // A face this system lacks offers every script: nothing says which it covers.
        const QList<QFontDatabase::WritingSystem> systems =
            installed.isEmpty() ? QList<QFontDatabase::WritingSystem>{} : QFontDatabase::writingSystems(installed);
        for (const Script& script : kScripts)
            if (installed.isEmpty() || systems.contains(script.writingSystem))
                scriptBox->addItem(tr(script.name), script.charset);
        // A face covering none of the listed writing systems still gets Western, so charset() has
        // an entry to report.
        if (scriptBox->count() == 0)
            scriptBox->addItem(tr(kScripts[0].name), kScripts[0].charset);
        // A charset the face does not offer falls back to the first script listed. That alone does
        // not set scriptChosen.
        scriptBox->setCurrentIndex(std::max(0, scriptBox->findData(m_charset)));
        showSample();
    }

    // An oblique style is this dialog's italic, as it is the italic of faces such as
    // DejaVu Sans, which have no other; QFontDatabase::italic() answers for true italics only.
    static bool slanted(const QString& face, const QString& style)
    {
        // The size is there only because the call needs one. Both StyleItalic and StyleOblique
        // differ from StyleNormal and so count as slanted.
        return QFontDatabase::font(face, style, kSizes[0]).style() != QFont::StyleNormal;
    }

    void addStyle(const QString& name, int weight, bool italic)
    {
        // Giving the list as parent appends the item and hands its ownership to the list.
        auto* item = new QListWidgetItem(name, styleList);
        item->setData(kWeightRole, weight);
        item->setData(kItalicRole, italic);
    }

    // How far a style is from the wanted one. The 1000 for a different slant outweighs a
    // difference between weights from 1 to 1000: with bold italic wanted, Italic scores |400 -
    // 700| = 300 and beats Bold, which scores 1000.
    int distance(const QListWidgetItem* item) const
    {
        return std::abs(item->data(kWeightRole).toInt() - m_wanted.weight)
            + (item->data(kItalicRole).toBool() != m_wanted.italic ? 1000 : 0);
    }

    void showSample()
    {
        QFont shown(faceEdit->text());
        // Only the sample is limited to 72 points, to keep it near the window's size; the field
        // keeps its value. An empty field reads as 0 and is shown at 1, since a point size must be
        // positive.
        shown.setPointSize(std::clamp(sizeEdit->text().toInt(), 1, 72));
        // QFont takes weights from 1 to 1000, so a value outside that range from the font database
        // is brought into it.
        shown.setWeight(QFont::Weight(std::clamp(weight(), 1, 1000)));
        shown.setItalic(italic());
        shown.setStrikeOut(strikeOut->isChecked());
        shown.setUnderline(underline->isChecked());
        sample->setFont(shown);
        QPalette colours = sample->palette();
        colours.setColor(QPalette::WindowText, colorBox->currentIndex() >= 0 ? color() : colorToRgb(clWindowText));
        sample->setPalette(colours);
    }

    // The style and charset to look for when the face changes: first those passed to the
    // constructor, then the ones selected just before each rebuild.
    Style m_wanted{kRegular, false};
    int m_charset = TFontDialog::kDefaultCharset;
};

bool TFontDialog::Execute()
{
    QWidget* window = dialogOwner(this);
    // Without an owner window, 96 pixels per inch is assumed. The same value serves both
    // conversions, into points here and back into pixels after OK.
    const int pixelsPerInch = window ? window->logicalDpiY() : 96;
    const int points = std::max(1, wholePoints(Font, pixelsPerInch));

    FontWindow dialog(window, Font, points, FontColor, Charset);
    placeDialog(dialog);
    // Nothing of the component has been written up to here, so cancelling leaves all its fields as
    // they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const QString openedFace = Font.family();
    // A blank face name keeps the face the dialog opened on.
    const QString face = dialog.faceEdit->text().trimmed().isEmpty() ? openedFace : dialog.faceEdit->text().trimmed();
    // An empty size, or one outside 1 to kLargestSize, falls back to the size the dialog opened
    // with.
    const int size = dialog.sizeEdit->hasAcceptableInput() ? dialog.sizeEdit->text().toInt() : points;
    // The font is built afresh rather than copied, so only the attributes set below reach the
    // component; any other setting of the old font is dropped.
    QFont chosen(face);
    chosen.setPixelSize(std::max(1, pixelsFromPoints(size, pixelsPerInch)));
    // The result knows two weights only: a style of 500 or 600 becomes Bold, one of 300 becomes
    // Normal.
    chosen.setWeight(dialog.weight() > 400 ? QFont::Bold : QFont::Normal);
    chosen.setItalic(dialog.italic());
    chosen.setUnderline(dialog.underline->isChecked());
    chosen.setStrikeOut(dialog.strikeOut->isChecked());
    Font = chosen;
    // With the same face and no script picked the old charset stays, even where the script box had
    // to show another because the face does not offer it.
    if (dialog.scriptChosen || face.compare(openedFace, Qt::CaseInsensitive) != 0)
        Charset = dialog.charset();
    if (dialog.colorChosen)
        FontColor = dialog.color();
    return true;
}

#include "TFontDialog.moc"
