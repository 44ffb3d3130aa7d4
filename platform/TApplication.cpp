#include "TApplication.h"

#include "Exceptions.h"
#include "TForm.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTranslator>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {

// The end of a desktop session reaches a Linux program as SIGTERM or SIGHUP; a pipe
// carries the signal into the event loop, where it ends the program like a close.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    Q_ASSERT(!Application);
    Application = this;
    // The name the desktop knows the program by: the X window class and the desktop entry.
    setApplicationName(QStringLiteral("zns-word"));
    setDesktopFileName(QStringLiteral("zns-word"));
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.bmp")));
    setQuitOnLastWindowClosed(false);
    // The designed face is a Windows one; take the nearest sans serif the system has.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    loadTranslations(QLocale());
    watchTerminationSignals();
    // Asked whether the session may end, the program never objects.
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {});
}

TApplication::~TApplication()
{
    // The forms are owned here and go before the Qt application object.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        if (!(*it)->parent())
            delete *it;
    m_forms.clear();
    Application = nullptr;
}

void TApplication::setTitle(const QString& title)
{
    m_title = title;
}

void TApplication::runStartupStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Exception& failure) {
        showStartupFailure(failure.className(), failure.message());
    } catch (const std::exception& failure) {
        showStartupFailure("Exception", QString::fromUtf8(failure.what()));
    }
}

void TApplication::showStartupFailure(const char* kind, const QString& message)
{
    m_startupFailed = true;
    // The address names the code that met the failure: the start-up step that called us.
    const auto address = reinterpret_cast<quintptr>(__builtin_return_address(0));
    const QString module = QFileInfo(applicationFilePath()).fileName();
    const QString text =
        QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
            .arg(QString::fromLatin1(kind), module,
                 QStringLiteral("%1").arg(address & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper(), message,
                 message.isEmpty() || message.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("ApplicationErrorBox"));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

int TApplication::Run()
{
    if (m_startupFailed)
        return 1;
    if (TForm* main = MainForm())
        main->Show();
    if (m_terminated)
        return 0;
    exec();
    return 0;
}

void TApplication::Terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    emit terminating();
    // Ends the main loop and every nested loop running now.
    exit(0);
}

QString TApplication::failureText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void TApplication::ShowException(const Exception& failure)
{
    if (dynamic_cast<const EAbort*>(&failure))
        return;
    showFailureText(failure.message());
}

void TApplication::showFailureText(const QString& message)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QPointer<QWidget> active = activeWindow();
    QMessageBox box(QMessageBox::Critical, m_title, failureText(message), QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("FailureBox"));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    if (active)
        active->activateWindow();
}

void TApplication::handleFailure(std::exception_ptr failure) noexcept
{
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const Exception& known) {
            ShowException(known);
        } catch (const std::bad_alloc&) {
            showFailureText(QStringLiteral("Out of memory"));
        } catch (const std::exception& other) {
            showFailureText(QString::fromUtf8(other.what()));
        }
    } catch (...) {
        // A failure while reporting a failure has nowhere left to go.
    }
}

void TApplication::dispatch(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        handleFailure(std::current_exception());
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleFailure(std::current_exception());
        return true;
    }
}

void TApplication::loadTranslations(const QLocale& locale)
{
    for (auto& translator : m_translators)
        removeTranslator(translator.get());
    m_translators.clear();
    auto install = [this](std::unique_ptr<QTranslator> translator) {
        installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    };

    // The program's own texts are Italian and stay so; these catalogues hold only what the
    // platform's dialogs say, which follows the system's language.
    const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtDirectory)) {
        install(std::move(qt));
    } else {
        // Qt ships some languages for one country only (Portuguese as pt_BR): the
        // language counts for more than the country.
        const QString language = QLocale::languageToCode(locale.language());
        const QStringList others = QDir(qtDirectory).entryList({QStringLiteral("qtbase_%1_*.qm").arg(language)});
        if (!others.isEmpty() && qt->load(others.front(), qtDirectory))
            install(std::move(qt));
    }
    auto own = std::make_unique<QTranslator>();
    if (own->load(locale, QStringLiteral("zns-word"), QStringLiteral("_"), QStringLiteral(":/translations")))
        install(std::move(own));
}

void TApplication::watchTerminationSignals()
{
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] auto got = ::read(g_signalPipe[1], &byte, 1);
        Terminate();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
