#include "TFindDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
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
        cancel = new QPushButton(tr("Cancel"));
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

TFindDialog::TFindDialog(QObject* parent)
    : QObject(parent)
{
}

TFindDialog::~TFindDialog() = default;

bool TFindDialog::Execute()
{
    if (isOpen()) {
        m_window->raise();
        m_window->activateWindow();
        return true;
    }
    if (!m_window) {
        auto* owner = qobject_cast<QWidget*>(parent());
        m_window = new FindWindow(owner ? owner->window() : nullptr);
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
    window.adjustSize();
    if (!m_placed) {
        // The first time: centred across the screen, its top a third of the way down the free height.
        const QScreen* screen = window.parentWidget() ? window.parentWidget()->screen() : window.screen();
        const QRect area = screen->geometry();
        m_place = area.topLeft()
            + QPoint((area.width() - window.width()) / 2, (area.height() - window.height()) / 3);
        m_placed = true;
    }
    window.move(m_place);
    window.show();
    window.raise();
    window.activateWindow();
    window.field->setFocus(Qt::ActiveWindowFocusReason);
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
