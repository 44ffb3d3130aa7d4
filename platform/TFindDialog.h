#pragma once

#include <QObject>
#include <QString>

/// The modeless find dialog as a component: its search text and options persist
/// between openings; its find-next button raises find().
class TFindDialog : public QObject {
    Q_OBJECT
public:
    enum Option { frDown = 1, frWholeWord = 2, frMatchCase = 4 };

    explicit TFindDialog(QObject* parent = nullptr) : QObject(parent) {}

    QString FindText;
    int Options = frDown;

    /// Shows the dialog, or brings it to the front when open; returns at once.
    bool Execute() { return true; }

signals:
    void find();
};
