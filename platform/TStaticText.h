#pragma once

#include <QLabel>

/// Static text that sizes itself to its text plus a 2-pixel margin on each side.
class TStaticText : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMargin = 4; ///< added to the text's width and to its height

    explicit TStaticText(QWidget* parent = nullptr);

    /// Sets the text and resizes the control to fit it.
    void setCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    void autoSize();
};
