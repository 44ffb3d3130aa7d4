#pragma once

#include <QFont>
#include <QColor>
#include <QObject>

/// The choose-font dialog with effects (strike-out, underline, colour) as a component.
class TFontDialog : public QObject {
    Q_OBJECT
public:
    explicit TFontDialog(QObject* parent = nullptr) : QObject(parent) {}

    QFont Font;
    QColor FontColor;
    int MinFontSize = 0;
    int MaxFontSize = 0;

    /// Shows the dialog modally on Font; true when the user confirmed.
    bool Execute() { return false; }
};
