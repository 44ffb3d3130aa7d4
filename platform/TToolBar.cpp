/*
 * Lays its child widgets out in one row below a two-pixel etched line, and does so again when a
 * child is polished or the button height changes.
 */
#include "TToolBar.h"

#include <QChildEvent>
#include <QPainter>

TToolBar::TToolBar(QWidget* parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TToolBar::setButtonHeight(int height)
{
    m_buttonHeight = height;
    arrangeItems();
}

void TToolBar::arrangeItems()
{
    int x = 0;
    for (QObject* child : children()) {
        auto* item = qobject_cast<QWidget*>(child);
        // A dialog parented to the toolbar is a child too, but must not take room in the row.
        if (!item || item->isWindow())
            continue;
        item->setGeometry(x, kEdgeHeight, item->width(), m_buttonHeight);
        x += item->width();
    }
}

void TToolBar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}

void TToolBar::childEvent(QChildEvent* event)
{
    QFrame::childEvent(event);
    // By the time a child is polished it is a complete widget, which it need not be when it is
    // added.
    if (event->type() == QEvent::ChildPolished)
        arrangeItems();
}
