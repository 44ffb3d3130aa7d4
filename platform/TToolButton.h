#pragma once

#include <QWidget>

/// A toolbar separator: an empty gap that draws nothing.
class TToolButton : public QWidget {
    Q_OBJECT
public:
    explicit TToolButton(QWidget* parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
};
