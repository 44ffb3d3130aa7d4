#pragma once

#include <QColor>
#include <QObject>

#include <array>

/// The colour dialog as a component: the colour it opens on and returns, and the
/// sixteen custom colours it offers, which it keeps only from showings confirmed with OK.
class TColorDialog : public QObject {
    Q_OBJECT
public:
    explicit TColorDialog(QObject* parent = nullptr) : QObject(parent) {}

    /// The colour the dialog opens on (clWindowText is resolved to its RGB value) and,
    /// after OK, the chosen RGB colour.
    QColor Color;
    /// The custom colours; an invalid colour is an unset one.
    std::array<QColor, 16> CustomColors{};

    /// Shows the dialog modally on Color; true when the user confirmed.
    bool Execute();
};
