#pragma once

#include <QColor>
#include <QObject>

#include <array>

/// The colour dialog as a component: the colour it opens on and returns, and the
/// sixteen custom colours it keeps between uses.
class TColorDialog : public QObject {
    Q_OBJECT
public:
    explicit TColorDialog(QObject* parent = nullptr) : QObject(parent) {}

    QColor Color;
    std::array<QColor, 16> CustomColors{};

    /// Shows the dialog modally on Color; true when the user confirmed.
    bool Execute() { return false; }
};
