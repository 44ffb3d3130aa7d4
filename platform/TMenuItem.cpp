/*
 * Keeps one action per item as its entry in a menu. makeMenu replaces that action, so pointers
 * from action() and a check mark set earlier do not survive it.
 */
#include "TMenuItem.h"

#include <QMenu>

TMenuItem::TMenuItem(const QString& name, const QString& caption, QObject* parent)
    : QObject(parent)
    , m_action(new QAction(caption, this))
{
    setObjectName(name);
    m_action->setObjectName(name + QStringLiteral("Action"));
    m_action->setShortcutContext(Qt::WidgetShortcut);
}

void TMenuItem::setChecked(bool checked)
{
    // Qt ignores setChecked on an action that is not checkable.
    m_action->setCheckable(true);
    m_action->setChecked(checked);
}

QMenu* TMenuItem::makeMenu(QWidget* parent)
{
    if (!m_menu) {
        m_menu = new QMenu(m_action->text(), parent);
        m_menu->setObjectName(objectName() + QStringLiteral("Menu"));
        // The menu's own action stands for the item from now on.
        delete m_action;
        m_action = m_menu->menuAction();
    }
    return m_menu;
}
