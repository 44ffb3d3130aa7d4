#pragma once

/// Names the application and creates its four windows in order, hidden; the first,
/// the editor window, becomes the main window. A failure here is a start-up failure.
void createWindows();
