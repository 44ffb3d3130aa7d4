#include "RtfTestSupport.h"

#include "Keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The reader takes a word through its loop over the body where many bytes follow it, and through
// its general path near the end of the input. Every word it knows, with each kind of parameter and
// in a group where every format is on, is read both ways: the documents must be the same.
TEST(ReaderWords, BodyLoopAndGeneralPathAgreeOnEveryWord)
{
    const std::string head = R"({\rtf1{\fonttbl{\f0 Zero;}{\f1 One;}{\f7\fcharset204 Seven;}})"
                             R"({\colortbl;\red1\green2\blue3;\red4\green5\blue6;})";
    const char* const states[] = {"", R"(\b\i\ul\strike\super\fs40\cf2\f1 )", R"(\dbch\f7\hich\f1\sub )",
                                  R"(\rtlch\f7\fs30\b\ltrch\ai\rtlch )"};
    const char* const parameters[] = {"", "0", "1", "7", "-3", "999"};
    std::size_t words = 0;
    for (const std::string_view name : rtf::keywordNames()) {
        for (const char* state : states) {
            for (const char* parameter : parameters) {
                const std::string rtf = head + "{" + state + "x\\" + std::string(name) + parameter + " y\\'e9}}";
                // The word must lie within the last bytes, where only the general path reads.
                ASSERT_LT(rtf.size() - rtf.rfind('\\', rtf.size() - 7), 32u) << rtf;
                SCOPED_TRACE(rtf);
                rtftest::read(rtf);
            }
        }
        ++words;
    }
    EXPECT_GT(words, 100u);
}

} // namespace
