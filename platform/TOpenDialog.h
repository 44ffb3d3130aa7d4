#pragma once

#include <QObject>
#include <QString>

/// The system's file dialog as a component: a filter of "label|pattern" pairs, the
/// chosen filter entry (from 1) and the chosen full file name, kept between uses.
class TFileDialog : public QObject {
    Q_OBJECT
public:
    enum class Mode { Open, Save };

    TFileDialog(Mode mode, QObject* parent);

    QString Filter;
    int FilterIndex = 1;
    QString FileName;

    /// Shows the dialog modally; true when the user accepted a file name.
    bool Execute();

private:
    Mode m_mode;
};

class TOpenDialog : public TFileDialog {
    Q_OBJECT
public:
    explicit TOpenDialog(QObject* parent = nullptr) : TFileDialog(Mode::Open, parent) {}
};

class TSaveDialog : public TFileDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(QObject* parent = nullptr) : TFileDialog(Mode::Save, parent) {}
};
