#pragma once

// The failure kinds of the component layer. They are thrown where the platform
// would fail and caught only by TApplication, in three places: dispatch around every
// handler and notify around every event Qt delivers, which both show the failure box,
// and runStartupStep while the forms are created, which shows the start-up failure box.
// No handler of the program catches them, and none crosses Qt's code.

#include <QString>

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    /// The message shown in the failure box (before the full-stop rule).
    const QString& message() const { return m_message; }
    /// The kind's name as the start-up failure box shows it.
    virtual const char* className() const { return "Exception"; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define ZNS_DECLARE_EXCEPTION(Name, Base)                                    \
    class Name : public Base {                                               \
    public:                                                                  \
        using Base::Base;                                                    \
        const char* className() const override { return #Name; }            \
    };

/// Cancels a command without a message: the failure box drops it.
ZNS_DECLARE_EXCEPTION(EAbort, Exception)
ZNS_DECLARE_EXCEPTION(EStreamError, Exception)
ZNS_DECLARE_EXCEPTION(EFOpenError, EStreamError)
ZNS_DECLARE_EXCEPTION(EFCreateError, EStreamError)
ZNS_DECLARE_EXCEPTION(EReadError, EStreamError)
ZNS_DECLARE_EXCEPTION(EWriteError, EStreamError)
ZNS_DECLARE_EXCEPTION(EPrinter, Exception)
ZNS_DECLARE_EXCEPTION(EInvalidOperation, Exception)

#undef ZNS_DECLARE_EXCEPTION
