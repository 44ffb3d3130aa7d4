// The busy pointer and progress bar shared by the staged fill and the layout's catch-up. The
// pointer is a stack of the whole program: given back twice, it would take away a pointer
// that someone else set; never given back, the program would look busy for good.

#include "large/BusyIndicator.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(BusyIndicator, ThePointerIsGivenBackExactlyOnceHoweverTheWorkEnds)
{
    struct Case {
        const char* ending;
        std::function<void(std::unique_ptr<BusyIndicator>&)> run;
    };
    const Case cases[] = {
        {"stopped", [](auto& busy) { busy->showPointer(); busy->stop(); }},
        {"shown twice, stopped once", [](auto& busy) { busy->showPointer(); busy->showPointer(); busy->stop(); }},
        {"given back, then stopped", [](auto& busy) { busy->showPointer(); busy->restorePointer(); busy->stop(); }},
        {"given back twice", [](auto& busy) { busy->showPointer(); busy->restorePointer(); busy->restorePointer(); }},
        {"gone while shown", [](auto& busy) { busy->showPointer(); busy.reset(); }},
        {"stopped, never shown", [](auto& busy) { busy->stop(); }},
    };
    QWidget view;
    // A pointer of someone else's, beneath the busy one: it must be there after each ending.
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    for (const Case& c : cases) {
        auto busy = std::make_unique<BusyIndicator>(view, QStringLiteral("Apertura… %p%"));
        c.run(busy);
        busy.reset();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << c.ending;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor) << c.ending;
        QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.ending;
        QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    }
    QGuiApplication::restoreOverrideCursor();
}

TEST(BusyIndicator, TheBarShowsWhatIsDoneAndGoesWhenTheWorkIsOver)
{
    QWidget view;
    view.resize(533, 300);
    BusyIndicator busy(view, QStringLiteral("Apertura… %p%"));
    busy.start();
    EXPECT_FALSE(busy.progressDue());
    busy.showProgress(0.25);
    busy.showProgress(1.5);
    const QList<QProgressBar*> bars = view.findChildren<QProgressBar*>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.front()->value(), bars.front()->maximum());
    EXPECT_EQ(bars.front()->format(), QStringLiteral("Apertura… %p%"));
    EXPECT_TRUE(view.rect().contains(bars.front()->geometry()));
    busy.stop();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.findChildren<QProgressBar*>().isEmpty());
    EXPECT_FALSE(busy.showsProgress());
}
