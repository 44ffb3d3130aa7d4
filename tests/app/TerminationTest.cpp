// Each test ends its program; CTest runs each in a process of its own.

#include "Exceptions.h"
#include "GuiTest.h"
#include "Startup.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "Unit1.h"
#include "usci.h"
#include "zns.h"
#include "znsoff.h"

#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Kept at file scope so the argument data outlives the TApplication built from it; the array ends
// in a null entry, as main's argv does.
int g_argc = 1;
char g_name[] = "zns-word";
char* g_argv[] = {g_name, nullptr};

struct Program {
    // Members are built before the constructor body, so createWindows() finds the application in
    // place.
    TApplication application{g_argc, g_argv};
    Program() { createWindows(); }
};

} // namespace

TEST(Termination, ExitYesEndsTheProgram)
{
    Program program;
    // The zero timer fires once Run() processes events, so these steps act on a running program.
    QTimer::singleShot(0, [] {
        QTest::keyClicks(Form1->RichEdit1, "unsaved text");
        // Set up before Click(), which returns only after the modal window has gone.
        answerNextModal([](QWidget*) { QTest::keyClick(Form4->BitBtn1, Qt::Key_Return); });
        Form1->Esci1->Click();
        EXPECT_FALSE(Form4->isVisible());
    });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_TRUE(Application->Terminated());
}

TEST(Termination, CloseBoxEndsTheProgram)
{
    Program program;
    QTimer::singleShot(0, [] {
        QTest::keyClicks(Form1->RichEdit1, "unsaved text");
        Form1->close();
    });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_EQ(visibleWindows().size(), 0);
}

TEST(Termination, TerminationSignalEndsModalWindow)
{
    Program program;
    QTimer::singleShot(0, [] {
        // The signal arrives while Form2 is modal, so it has to end that window's loop as well as
        // Run().
        answerNextModal([](QWidget*) { std::raise(SIGTERM); });
        Form1->ZNS1->Click();
        EXPECT_FALSE(Form2->isVisible());
    });
    EXPECT_EQ(Application->Run(), 0);
}

namespace {

class TFailingForm : public TForm1 {
public:
    // TForm1 is complete when this throws, so its destructor runs before a handler gets the
    // exception.
    explicit TFailingForm(QWidget* owner) : TForm1(owner) { throw EInvalidOperation(QStringLiteral("Cannot build")); }
};

} // namespace

TEST(Termination, StartupFailureExitsWithOne)
{
    TApplication application(g_argc, g_argv);
    QString caption, text;
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        box->buttons().front()->click();
    });
    TFailingForm* failing = nullptr;
    Application->CreateForm(failing);
    EXPECT_EQ(Application->Run(), 1);
    EXPECT_EQ(caption, QStringLiteral("Application Error"));
    // The module name between the two checked parts is left open; the box adds the full stop after
    // "Cannot build".
    EXPECT_TRUE(text.startsWith(QStringLiteral("Exception EInvalidOperation in module "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".\nCannot build."))) << text.toStdString();
}
