#include "TFindDialog.h"

#include "QtTexts.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

// The window of the find dialog: the search field, the whole-word and match-case
// boxes, the direction and the find-next and cancel buttons. Cancel, Escape and the
// close box hide it; the component keeps what it showed.
class FindWindow : public QDialog {
    Q_OBJECT
public:
    explicit FindWindow(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    {
        setObjectName(QStringLiteral("FindWindow"));
        setWindowTitle(tr("Find"));
        setModal(false);

        field = new QLineEdit;
        field->setObjectName(QStringLiteral("findText"));
        field->setMaxLength(TFindDialog::kMaxFindTextLength);
        auto* label = new QLabel(tr("Fi&nd what:"));
        label->setBuddy(field);

        wholeWord = new QCheckBox(tr("Match &whole word only"));
        wholeWord->setObjectName(QStringLiteral("wholeWord"));
        matchCase = new QCheckBox(tr("Match &case"));
        matchCase->setObjectName(QStringLiteral("matchCase"));

        up = new QRadioButton(tr("&Up"));
        up->setObjectName(QStringLiteral("up"));
        down = new QRadioButton(tr("&Down"));
        down->setObjectName(QStringLiteral("down"));
        auto* direction = new QGroupBox(tr("Direction"));
        auto* directionLayout = new QHBoxLayout(direction);
        directionLayout->addWidget(up);
        directionLayout->addWidget(down);

        findNext = new QPushButton(tr("&Find Next"));
        findNext->setObjectName(QStringLiteral("findNext"));
        cancel = new QPushButton(qtText("QPlatformTheme", "Cancel"));
        cancel->setObjectName(QStringLiteral("cancel"));
        // Enter finds wherever the focus is in the dialog: no button takes the default over.
        findNext->setAutoDefault(false);
        cancel->setAutoDefault(false);
        findNext->setDefault(true);
        findNext->setEnabled(false);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { findNext->setEnabled(!text.isEmpty()); });

        auto* searchRow = new QHBoxLayout;
        searchRow->addWidget(label);
        searchRow->addWidget(field);
        auto* boxes = new QVBoxLayout;
        boxes->addWidget(wholeWord);
        boxes->addWidget(matchCase);
        auto* choicesRow = new QHBoxLayout;
        choicesRow->addLayout(boxes);
        choicesRow->addWidget(direction);
        auto* left = new QVBoxLayout;
        left->addLayout(searchRow);
        left->addLayout(choicesRow);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(findNext);
        buttons->addWidget(cancel);
        buttons->addStretch();
        auto* layout = new QHBoxLayout(this);
        layout->addLayout(left);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    QLineEdit* field;
    QCheckBox* wholeWord;
    QCheckBox* matchCase;
    QRadioButton* up;
    QRadioButton* down;
    QPushButton* findNext;
    QPushButton* cancel;
};

namespace {

// A window manager gives the focus to a window it has just mapped, and Qt activates a
// window only once it is mapped: both arrive after show() returns. Waiting for them here
// keeps a late activation of the dialog from undoing what the caller activates next.
void waitUntilActive(QWidget& window)
{
    // Generous: on a busy machine the window manager may take over a second to map the window, and
    // a focus handed over before it does would be taken back. The wait ends at the activation.
    constexpr int kLongestWait = 3000;
    QElapsedTimer waited;
    waited.start();
    QTimer wakeUp; // so that the wait for more events never outlasts the longest wait
    wakeUp.start(20);
    while (!window.isActiveWindow() && window.isVisible() && waited.elapsed() < kLongestWait)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // What the window manager announced with the activation, its time included.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TFindDialog::TFindDialog(QObject* parent)
    : QObject(parent)
{
}

TFindDialog::~TFindDialog() = default;

bool TFindDialog::Execute()
{
    if (isOpen()) {
        m_window->raise();
        // Asking again for the activation it has would make it the window manager's latest
        // choice, later than the key or click the caller acts on.
        if (!m_window->isActiveWindow()) {
            m_window->activateWindow();
            waitUntilActive(*m_window);
        }
        return true;
    }
    if (!m_window) {
        m_window = new FindWindow(dialogOwner(this));
        connect(m_window->findNext, &QPushButton::clicked, this, [this] {
            takeOver();
            emit find();
        });
        connect(m_window, &QDialog::finished, this, [this] { remember(); });
    }
    FindWindow& window = *m_window;
    window.field->setText(FindText.left(kMaxFindTextLength));
    window.field->selectAll();
    window.wholeWord->setChecked(Options & frWholeWord);
    window.matchCase->setChecked(Options & frMatchCase);
    (Options & frDown ? window.down : window.up)->setChecked(true);
    if (m_placed) {
        placeWindow(window, m_place);
    } else {
        placeDialog(window);
        m_placed = true;
    }
    window.show();
    window.raise();
    window.activateWindow();
    window.field->setFocus(Qt::ActiveWindowFocusReason);
    waitUntilActive(window);
    return true;
}

bool TFindDialog::isOpen() const
{
    return m_window && m_window->isVisible();
}

QWidget* TFindDialog::window() const
{
    return m_window;
}

void TFindDialog::takeOver()
{
    FindText = m_window->field->text();
    Options = (m_window->down->isChecked() ? frDown : 0) | (m_window->wholeWord->isChecked() ? frWholeWord : 0)
        | (m_window->matchCase->isChecked() ? frMatchCase : 0);
}

void TFindDialog::remember()
{
    takeOver();
    m_place = m_window->pos();
}

#include "TFindDialog.moc"
