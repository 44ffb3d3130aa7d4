#pragma once

#include <QMenuBar>

/// The menu bar of a window.
class TMainMenu : public QMenuBar {
    Q_OBJECT
public:
    explicit TMainMenu(QWidget* parent = nullptr) : QMenuBar(parent) { setNativeMenuBar(false); }
};
