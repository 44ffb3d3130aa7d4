#pragma once

#include <QAction>

class QMenu;

/// An item of the main menu: a command, or a menu that only opens its items.
/// Captions carry no access keys and items have no shortcut keys.
class TMenuItem : public QObject {
    Q_OBJECT
public:
    TMenuItem(const QString& name, const QString& caption, QObject* parent);

    QString caption() const { return m_action->text(); }
    bool checked() const { return m_action->isChecked(); }
    void setChecked(bool checked);

    /// The action that stands for the item in its menu.
    QAction* action() const { return m_action; }
    /// The menu of a submenu item, null for a command.
    QMenu* menu() const { return m_menu; }
    /// Turns the item into a menu of items.
    QMenu* makeMenu(QWidget* parent);

    /// Picks the item, as a click on it does.
    void Click() { m_action->trigger(); }

private:
    QAction* m_action;
    QMenu* m_menu = nullptr;
};
