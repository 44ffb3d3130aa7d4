#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class FindWindow;

/// The modeless find dialog as a component: its search text, options and place persist
/// between openings; its find-next button raises find(). It is a window owned by the
/// main window, so a modal window of the application disables it like any other.
class TFindDialog : public QObject {
    Q_OBJECT
public:
    enum Option { frDown = 1, frWholeWord = 2, frMatchCase = 4 };
    /// The longest search text the dialog holds.
    static constexpr int kMaxFindTextLength = 255;

    explicit TFindDialog(QObject* parent = nullptr);
    ~TFindDialog() override;

    /// The search text, taken over from the dialog on find-next and on closing.
    QString FindText;
    /// The direction, whole-word and match-case choices, taken over like FindText.
    int Options = frDown;

    /// Shows the dialog on FindText and Options, or brings it to the front when it is
    /// open; returns at once, true when the dialog is showing.
    bool Execute();
    /// True while the dialog is showing.
    bool isOpen() const;
    /// The dialog's window, null until the first Execute().
    QWidget* window() const;

signals:
    void find();

private:
    void takeOver();
    void remember();

    QPointer<FindWindow> m_window;
    QPoint m_place;
    bool m_placed = false;
};
