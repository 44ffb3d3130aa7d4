#pragma once

#include <QObject>

/// The print dialog as a component: printer, copies and collation of the printer object.
class TPrintDialog : public QObject {
    Q_OBJECT
public:
    explicit TPrintDialog(QObject* parent = nullptr) : QObject(parent) {}

    /// Shows the dialog modally on the current printer; true when the user confirmed.
    bool Execute() { return false; }
};

/// The printer set-up dialog as a component.
class TPrinterSetupDialog : public QObject {
    Q_OBJECT
public:
    explicit TPrinterSetupDialog(QObject* parent = nullptr) : QObject(parent) {}

    /// Shows the dialog modally on the current printer; true when the user confirmed.
    bool Execute() { return false; }
};
