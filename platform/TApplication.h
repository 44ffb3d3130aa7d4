#pragma once

// The application object: title, icon, the forms in creation order with the first
// as main form, the message loop, termination, and the one place where failures
// raised by command handlers are caught and shown.

#include <QApplication>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class Exception;
class TForm;
class QLocale;
class QTranslator;
using TObject = QObject;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    /// The application title: the failure box's caption and the program's name on the desktop.
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);

    /// Creates a form of type T, hidden, and stores it in `reference`; the first form
    /// created becomes the main form. A failure here is a start-up failure.
    template <typename T>
    void CreateForm(T*& reference)
    {
        if (m_startupFailed)
            return;
        runStartupStep([&] {
            reference = new T(MainForm());
            m_forms.push_back(reference);
        });
    }

    /// Shows the main form and runs the message loop; returns the exit code
    /// (0 after a normal end, 1 after a start-up failure).
    int Run();

    /// Requests termination: every running loop, modal ones included, ends.
    void Terminate();
    bool Terminated() const { return m_terminated; }

    TForm* MainForm() const { return m_forms.empty() ? nullptr : m_forms.front(); }
    const std::vector<TForm*>& forms() const { return m_forms; }

    /// Runs an event handler. A failure it raises ends it and is shown in the failure
    /// box; nothing of it crosses Qt's code.
    void dispatch(const std::function<void()>& handler) noexcept;

    /// Shows the failure box for `failure` (a silent abort shows nothing).
    void ShowException(const Exception& failure);

    /// The failure box's text: a full stop appended when the last character's code is above '.'.
    static QString failureText(const QString& message);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Makes the standard dialogs speak `locale`'s language (at start, the system's):
    /// Qt's own catalogue for the texts of Qt's dialogs, the program's for the rest.
    /// English where neither has the language.
    void loadTranslations(const QLocale& locale);

signals:
    void terminating();

private:
    void runStartupStep(const std::function<void()>& step);
    void showStartupFailure(const char* kind, const QString& message);
    void showFailureText(const QString& message);
    void handleFailure(std::exception_ptr failure) noexcept;
    void watchTerminationSignals();

    QString m_title;
    std::vector<TForm*> m_forms;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    bool m_terminated = false;
    bool m_startupFailed = false;
};

/// The one application object of the process.
extern TApplication* Application;
