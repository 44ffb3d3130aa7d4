#pragma once

#include <QFrame>

/// A toolbar aligned to the top of its window: an etched line along its top edge
/// and its items in one row from the left, each keeping its own width.
class TToolBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kEdgeHeight = 2;

    explicit TToolBar(QWidget* parent = nullptr);

    void setButtonHeight(int height);

    /// Places the items in one row, in creation order.
    void arrangeItems();

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    int m_buttonHeight = 22;
};
