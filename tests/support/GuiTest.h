#pragma once

// Helpers for tests that drive the windows as a person would, offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

/// Runs `answer` on the next modal window that opens (a message box, a dialog or a
/// form), as a person would answer it. Call it before the action that opens the window.
inline void answerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, answer = std::move(answer), timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

/// Lets events through until `condition` holds or `timeoutMs` passes; returns the condition.
inline bool eventually(const std::function<bool()>& condition, int timeoutMs = 2000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < timeoutMs)
        QTest::qWait(5);
    return condition();
}

/// The visible top-level windows of the program.
inline QList<QWidget*> visibleWindows()
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            shown.append(widget);
    return shown;
}

/// Clicks a widget with the left mouse button at its centre.
inline void clickOn(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}
