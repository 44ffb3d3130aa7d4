#pragma once

#include "TButton.h"

#include <QPixmap>

/// A push button with a picture left of its caption, the two centred together.
class TBitBtn : public TButton {
    Q_OBJECT
public:
    static constexpr int kSpacing = 4;

    explicit TBitBtn(QWidget* parent = nullptr);

    /// Sets the two-image glyph (normal, disabled) from a bitmap resource.
    void setGlyph(const QString& path);
    const QPixmap& glyph() const { return m_glyph; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_glyph;
};
