/*
 * Runs a table of messages through TApplication::failureText and compares each result with the
 * text the failure box should show, so that the rule is held on both sides of '.' and at '.'
 * itself.
 */
#include "TApplication.h"

#include <gtest/gtest.h>

// The failure box appends a full stop when the message's last character sorts after '.'.
TEST(FailureText, FullStopRule)
{
    struct Case {
        const char* behaviour;
        QString message;
        QString shown;
    };
    // '.' is 0x2E: '/' at 0x2F is the nearest character that gains a stop, '-' at 0x2D the nearest
    // below that gains none. An empty message has no last character to compare and comes back
    // empty.
    const Case cases[] = {
        {"letter", QStringLiteral("Cannot open file /tmp/a"), QStringLiteral("Cannot open file /tmp/a.")},
        {"digit", QStringLiteral("Error 42"), QStringLiteral("Error 42.")},
        {"colon", QStringLiteral("Reason:"), QStringLiteral("Reason:.")},
        {"question mark", QStringLiteral("Why?"), QStringLiteral("Why?.")},
        {"above 0x7F", QStringLiteral("perch\u00e9"), QStringLiteral("perch\u00e9.")},
        {"slash", QStringLiteral("/tmp/"), QStringLiteral("/tmp/.")},
        {"full stop", QStringLiteral("Done."), QStringLiteral("Done.")},
        {"exclamation mark", QStringLiteral("Stop!"), QStringLiteral("Stop!")},
        {"closing parenthesis", QStringLiteral("(x)"), QStringLiteral("(x)")},
        {"comma", QStringLiteral("a,"), QStringLiteral("a,")},
        {"hyphen", QStringLiteral("a-"), QStringLiteral("a-")},
        {"space", QStringLiteral("a "), QStringLiteral("a ")},
        {"quotation mark", QStringLiteral("\"a\""), QStringLiteral("\"a\"")},
        {"empty message", QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TApplication::failureText(c.message), c.shown) << c.behaviour;
}
