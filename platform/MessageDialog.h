#pragma once

// The platform's message box: a caption named after its kind, the kind's icon, the
// message word-wrapped to half the screen's width, and a centred row of buttons of
// equal width in a fixed order. Its texts are the platform's English ones whatever the
// system's language; only the message is the program's.

#include "TForm.h"

#include <QDialog>

class QPushButton;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgBtn { mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8 };
/// A set of TMsgDlgBtn; the buttons always stand in the order Yes, No, OK, Cancel.
using TMsgDlgButtons = int;

/// Shows `message` in a modal box centred on the screen and returns the button's result
/// (mrYes, mrNo, mrOk, mrCancel). Enter picks Yes or else OK; Escape and the close box pick
/// Cancel, or else No, or else OK.
int MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons);

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent);

    /// Shows the box modally; the result of the button chosen.
    int run();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeOnScreen();

    int m_escapeResult = mrCancel;
};
