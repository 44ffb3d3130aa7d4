#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

/// The choose-font dialog with effects as a component: face, style, size, strike-out,
/// underline, a colour list and a script list, opened on Font, FontColor and Charset.
class TFontDialog : public QObject {
    Q_OBJECT
public:
    /// The character set that stands for the system's default one.
    static constexpr int kDefaultCharset = 1;

    explicit TFontDialog(QObject* parent = nullptr) : QObject(parent) {}

    /// Face, height (as the pixel size) and style. After OK: the chosen face and size, bold
    /// when the chosen weight is above 400, italic, underline and strike-out as chosen.
    QFont Font;
    /// The colour; clWindowText is the automatic one. After OK the colour chosen in the
    /// list, or unchanged when the list was not used in that showing.
    QColor FontColor;
    /// The character set. After OK the script chosen in the list when the list was used in
    /// that showing or the face changed (whatever its case); otherwise unchanged.
    int Charset = kDefaultCharset;

    /// Shows the dialog modally on Font; true when the user confirmed.
    bool Execute();
};
