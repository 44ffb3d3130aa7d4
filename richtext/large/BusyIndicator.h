#pragma once

// What a view shows while the user waits for the engine: the busy pointer, and after
// Thresholds::kProgressAfterMs a progress bar at the foot of the view, clear of its scroll
// bars. The staged fill and the layout's catch-up show the same bar and the same pointer
// through this, and the pointer is given back exactly once, however the work ends.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressBar;
class QWidget;

class BusyIndicator {
public:
    /// The bar goes over `view` and reads `caption` ("Apertura… %p%", with Qt's %p for the
    /// percentage).
    BusyIndicator(QWidget& view, QString caption);
    /// Gives back the pointer if it is still shown; the bar goes with the view.
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    /// Starts timing a piece of work, for progressDue().
    void start();
    /// True once the work started has lasted long enough to show its progress.
    bool progressDue() const;
    /// Shows the bar, made the first time, at `part` (0 to 1) of the work done.
    void showProgress(double part);
    /// True while the bar is shown.
    bool showsProgress() const { return !m_bar.isNull(); }

    /// Shows the busy pointer over the whole program, unless it is shown already.
    void showPointer();
    /// Gives back the pointer shown by showPointer(); does nothing if none is shown.
    void restorePointer();

    /// The work is over: the bar goes and the pointer is given back.
    void stop();

private:
    QWidget* m_view;
    const QString m_caption;
    QElapsedTimer m_clock;
    QPointer<QProgressBar> m_bar;
    bool m_pointer = false;
};
