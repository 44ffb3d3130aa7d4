#pragma once

// The editor control as the program shows it, painted once its events are handled.

#include "TRichEdit.h"

#include <QApplication>

struct ShownEditor {
    ShownEditor()
    {
        editor.resize(533, 300);
        editor.show();
        editor.setFocus();
        settle();
    }

    /// Handles what is pending, waits while a key would wait for the editor's work (a fill, a
    /// layout; the window answers meanwhile), and paints.
    void settle()
    {
        QApplication::processEvents();
        while (editor.busy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        editor.viewport()->repaint();
    }

    TRichEdit editor;
};
