// Source headers: composing, taking apart, and the trip through the queue in between.
#include <gtest/gtest.h>

#include <string>

#include "logs_interface/File.h"
#include "queue/Queue.h"
#include "queue/tests/QueueFixture.h"

namespace {

// Each test runs against the queue fixture's host, under which the local ID reads as "7".
class SourceHeaderTest : public QueueTesting::QueueFixture {};

// A source naming no particular computer becomes the local ID (7), in the caller's variable too.
TEST_F(SourceHeaderTest, ComposeReplacesABlankOrUnspecificSourceByTheLocalID) {
  struct Case {
    const char* source;
    const char* sourceAfter;
  };
  const Case cases[] = {
      {"0.0.0.0", "7"}, {" 0.0.0.0 ", "7"},       {"", "7"},
      {"   ", "7"},     {"10.0.0.7", "10.0.0.7"}, {" 10.0.0.7", " 10.0.0.7"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.source);
    // A copy, because ComposeSourceHeader takes the source by reference and may rewrite it.
    std::string source = item.source;

    std::string composed = File::ComposeSourceHeader(source, "DO x");

    EXPECT_EQ(composed, "SET SOURCE = " + std::string(item.sourceAfter) + "\r\nDO x");
    EXPECT_EQ(source, item.sourceAfter);
  }
}

TEST_F(SourceHeaderTest, ComposeOfABlankTextGivesNothingAndKeepsTheSource) {
  for (const char* text : {"", "   "}) {
    std::string source = "0.0.0.0";

    EXPECT_EQ(File::ComposeSourceHeader(source, text), "");
    EXPECT_EQ(source, "0.0.0.0");
  }
}

TEST_F(SourceHeaderTest, ParseSplitsSourceAndText) {
  struct Case {
    const char* text;
    const char* source;
    const char* message;
  };
  // The keyword matches in any case and the blanks around "=" are optional. The source is trimmed
  // yet keeps an inner "=". The message loses one line break at each end and its leading blanks,
  // so "  two\r\nlines  \r\n" becomes "two\r\nlines  ".
  const Case cases[] = {
      {"SET SOURCE = 10.0.0.7\r\nDO x\r\n", "10.0.0.7", "DO x"},
      {"set source = 10.0.0.7\r\nDO x\r\n", "10.0.0.7", "DO x"},
      {"Set Source=A\r\nDO x", "A", "DO x"},
      {"SET SOURCE =  A = B  \r\n  two\r\nlines  \r\n", "A = B", "two\r\nlines  "},
      {"SET SOURCE = A\r\n\r\nafter an empty line\r\n\r\n", "A", "after an empty line\r\n"},
      {"SET SOURCE = A\r\n", "A", ""},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.text);

    File::SourcedMessage message = File::ParseSourceHeader(item.text);

    EXPECT_EQ(message.Source, item.source);
    EXPECT_EQ(message.Text, item.message);
  }
}

// Anything that is not a whole header line keeps all its text as the message, from the local ID.
TEST_F(SourceHeaderTest, ParseOfATextWithoutAWholeHeaderKeepsTheTextFromTheLocalID) {
  // The header must be the first line and be ended by a line break, with "SOURCE" followed by "=".
  // A header without its break, without "=", spelled "SOURCES", or lying below another line falls
  // through.
  for (const char* text : {"DO x\r\n", "", "SET SOURCE = 7", "SET SOURCE 7\r\nDO a=b\r\n",
                           "SET SOURCES\r\nA=B", "DO x\r\nSET SOURCE = 9\r\n"}) {
    SCOPED_TRACE(text);

    File::SourcedMessage message = File::ParseSourceHeader(text);

    EXPECT_EQ(message.Source, "7");
    EXPECT_EQ(message.Text, text);
  }
}

TEST_F(SourceHeaderTest, ComposedTextComesBackWholeThroughTheQueue) {
  std::string source = "A";
  // WriteEntry ends the text with CR LF and ParseSourceHeader takes that break off again, so the
  // message matches what was composed.
  File::WriteEntry(QueueTesting::QueuePath, File::ComposeSourceHeader(source, "hello\r\nworld"));

  File::SourcedMessage message =
      File::ParseSourceHeader(File::ReadTopEntry(QueueTesting::QueuePath));

  EXPECT_EQ(message.Source, "A");
  EXPECT_EQ(message.Text, "hello\r\nworld");
}

// The argument loses one line break at each end. The returned value is that text with its outer
// blanks also trimmed, as " \r\nx" giving "\r\nx" shows.
TEST_F(SourceHeaderTest, TrimLineBreaksRemovesOneBreakAtEachEndThenBlanks) {
  struct Case {
    const char* text;
    const char* textAfter;
    const char* result;
  };
  const Case cases[] = {
      {"\r\n a \r\n", " a ", "a"},
      {"\r\n\r\nx\r\n\r\n", "\r\nx\r\n", "\r\nx\r\n"},
      {"\r\n", "", ""},
      {" \r\nx", " \r\nx", "\r\nx"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.text);
    // A copy, because TrimLineBreaks rewrites the text it is given.
    std::string text = item.text;

    EXPECT_EQ(File::TrimLineBreaks(text), item.result);
    EXPECT_EQ(text, item.textAfter);
  }
}

}  // namespace
