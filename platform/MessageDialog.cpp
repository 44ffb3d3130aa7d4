/*
 * Builds a modal box from a message, a kind and a set of button bits, and returns the result code
 * of the button that closed it. The constructor lays out icon, text and buttons, and settles which
 * button Enter picks and what Escape returns. Buttons and reject both end the box through done, so
 * exec hands back an mr code. The box is placed once before it is shown and again when its frame
 * is known.
 */
#include "MessageDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace {

// The narrowest a message box button gets, as the platform draws them.
constexpr int kButtonWidth = 75;
constexpr int kIconSize = 32;

struct ButtonKind {
    TMsgDlgBtn button;
    const char* text;
    const char* name;
    int result;
};

// The constructor walks this table in order, so the rows set both the order on screen and the
// priority for the default button: with Yes and OK both asked for, Yes gets it.
constexpr ButtonKind kButtons[] = {
    {mbYes, "&Yes", "Yes", mrYes},
    {mbNo, "&No", "No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Cancel", mrCancel},
};

QString captionOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    }
    return QString();
}

QStyle::StandardPixmap iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

// Null only when there is no screen at all, which both callers check for.
QScreen* screenOfProgram()
{
    if (QWidget* active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

int MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    MessageDialog box(message, type, buttons, QApplication::activeWindow());
    return box.run();
}

MessageDialog::MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(captionOf(type));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image"));
    icon->setPixmap(style()->standardIcon(iconOf(type), nullptr, this).pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("Message"));
    // Plain text keeps a message that contains markup characters, such as a file name with < in
    // it, from being read as HTML.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    const QScreen* screen = screenOfProgram();
    const int widest = screen ? screen->availableGeometry().width() / 2 : 400;
    // Measured against the widest allowed line: on an area 1920 pixels wide, text wraps at 960,
    // while a short message keeps its own smaller width.
    const QRect needed = text->fontMetrics().boundingRect(QRect(0, 0, widest, 0), Qt::TextWordWrap, message);
    text->setMinimumSize(needed.size());
    text->setMaximumWidth(widest);

    auto* row = new QHBoxLayout;
    row->addStretch();
    std::vector<QPushButton*> shown;
    bool hasDefault = false;
    for (const ButtonKind& kind : kButtons) {
        if (!(buttons & kind.button))
            continue;
        auto* button = new QPushButton(QString::fromLatin1(kind.text), this);
        button->setObjectName(QString::fromLatin1(kind.name));
        // Otherwise QDialog makes the focused button the default one, and Enter would follow the
        // focus instead of staying with the button chosen below.
        button->setAutoDefault(false);
        const int result = kind.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        if (!hasDefault && (kind.button == mbYes || kind.button == mbOK)) {
            button->setDefault(true);
            hasDefault = true;
        }
        row->addWidget(button);
        shown.push_back(button);
    }
    row->addStretch();
    // Without Yes or OK the first button shown is the default: No for a box of No and Cancel.
    if (!shown.empty() && !hasDefault)
        shown.front()->setDefault(true);
    int width = kButtonWidth;
    for (QPushButton* button : shown)
        width = std::max(width, button->sizeHint().width());
    for (QPushButton* button : shown)
        button->setFixedWidth(width);

    // Settled here for reject to use: a box of Yes and No gives mrNo on Escape.
    if (buttons & mbCancel)
        m_escapeResult = mrCancel;
    else if (buttons & mbNo)
        m_escapeResult = mrNo;
    else
        m_escapeResult = mrOk;

    auto* grid = new QGridLayout(this);
    // Keeps the box at the size its contents ask for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(text, 0, 1);
    grid->addLayout(row, 1, 0, 1, 2);
    for (QPushButton* button : shown)
        if (button->isDefault())
            button->setFocus();
}

int MessageDialog::run()
{
    placeOnScreen();
    return exec();
}

// QDialog calls this for Escape and for the close box; its own version would return Rejected
// whatever buttons are shown.
void MessageDialog::reject()
{
    done(m_escapeResult);
}

void MessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a shown window knows its frame, which counts in its size on the screen.
    placeOnScreen();
}

// Centred on the screen, not on the window that asked.
void MessageDialog::placeOnScreen()
{
    // The size must be final before the position is worked out from it: a 400 by 200 frame on a
    // 1920 by 1040 area at the origin goes to 760, 420.
    adjustSize();
    if (const QScreen* screen = screenOfProgram()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
}
