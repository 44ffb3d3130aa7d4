#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

/// The system's file dialog as a component: a filter of "label|pattern" pairs, the
/// chosen filter entry (from 1) and the chosen full file name, kept between uses.
/// It never adds an extension and asks nothing about the name chosen.
class TFileDialog : public QObject {
    Q_OBJECT
public:
    enum class Mode { Open, Save };

    TFileDialog(Mode mode, QObject* parent);

    QString Filter;
    int FilterIndex = 1;
    QString FileName;

    /// Shows the dialog modally, offering FileName and the FilterIndex-th filter. True when
    /// the user accepted a name, which may name a file that does not exist; FileName and
    /// FilterIndex then hold the choice. A cancel changes neither.
    bool Execute();

    /// Qt's name filters for `filter` ("label|pattern|..."): each label with its patterns
    /// in brackets, "*.*" meaning every file as it does on the system the filters come from.
    static QStringList nameFilters(const QString& filter);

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
