#pragma once

#include <QAbstractButton>

/// A picture button of a toolbar. It never takes the keyboard focus, so a click
/// leaves the focus (and the visible selection) where it was; it clicks when the
/// left button, pressed on it, is released over it.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    /// Sets the two-image glyph (normal, disabled) from a bitmap resource.
    void setGlyph(const QString& path);
    const QPixmap& glyph() const { return m_glyph; }

    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_glyph;
};
