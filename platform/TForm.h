#pragma once

// A window of the program, built from its stored description. Modal showing and
// closing follow the rules the program relies on: the other windows are disabled,
// the window keeps its place, size and focused control between showings, and a
// termination request ends a modal showing with the cancel result.

#include "FormDescription.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QEventLoop;
using TObject = QObject;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class TForm : public QWidget {
    Q_OBJECT
public:
    TForm(const FormDescription& description, QWidget* owner);
    ~TForm() override;

    /// Shows the window modally; returns its modal result (cancel when closed).
    int ShowModal();
    /// Shows the window modelessly at its remembered place and size.
    void Show();
    /// The close operation: ends a modal showing, or on the main form requests termination.
    void Close();

    int ModalResult() const { return m_modalResult; }
    /// Setting a result other than mrNone ends a modal showing.
    void setModalResult(int result);

    /// Makes this the active window and gives `control`, one of its controls, the keyboard focus.
    void FocusControl(QWidget* control);

    /// The area below the menu bar in which the controls stand.
    QWidget* clientArea() const { return m_client; }

    /// The component called `name`, which must exist and be of kind T.
    template <typename T>
    T* component(const char* name) const
    {
        auto* found = findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT_X(found, "TForm::component", name);
        return found;
    }

    /// Binds the event of the named component (a click, or the find dialog's find) to a handler.
    void bindEvent(const char* componentName, std::function<void(TObject*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(const FormDescription& description);
    void buildMenu(const FormDescription& description);
    void applyTabOrder(const FormDescription& description);
    void rememberPlace();
    void focusOnShow();

    QWidget* m_client = nullptr;
    QEventLoop* m_modalLoop = nullptr;
    int m_modalResult = mrNone;
    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    QSize m_designedSize;
    QPoint m_place;
    QSize m_size;
    QPointer<QWidget> m_lastFocus;
    QWidget* m_firstTabStop = nullptr;
    bool m_shownBefore = false;
};
