// How the simulated boards' shells read one word of a command: quotes removed, a word the
// shell would split or act on refused.
#include "sim/shell_word.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Quoted text is taken literally, and inside double quotes a backslash escapes $ and " but stays
// before other characters; # and ~ are refused only at a word's start; an empty text is refused
// while '' yields an empty word; an unescaped $ is refused even inside double quotes.
TEST(ShellWord, QuotesAreRemovedAndWhatTheShellWouldActOnIsRefused) {
  struct Case {
    const char* text;
    bool ok;
    const char* word;
  } cases[] = {
      {"plain_1.tar.gz", true, "plain_1.tar.gz"},
      {"/tmp/a-b+c", true, "/tmp/a-b+c"},
      {"'/tmp/upd (1).tar.gz'", true, "/tmp/upd (1).tar.gz"},
      {"'it'\\''s'", true, "it's"},
      {"'$x; rm -rf *'", true, "$x; rm -rf *"},
      {"\"a b\"", true, "a b"},
      {"\"a\\$b\\\"c\\d\"", true, "a$b\"c\\d"},
      {"a\\ b", true, "a b"},
      {"a#b~c", true, "a#b~c"},
      {"''", true, ""},
      {"", false, ""},
      {"a b", false, ""},
      {"a;b", false, ""},
      {"upd (1).tar.gz", false, ""},
      {"$HOME", false, ""},
      {"`id`", false, ""},
      {"a*", false, ""},
      {"#a", false, ""},
      {"~root", false, ""},
      {"'open", false, ""},
      {"\"open", false, ""},
      {"\"$x\"", false, ""},
      {"end\\", false, ""},
      {"a\nb", false, ""},
  };
  for (const Case& c : cases) {
    // Starting from "junk" means a passing case proves ShellWord wrote the word; for refused cases
    // the word is not checked.
    std::string word = "junk";
    EXPECT_EQ(sim::ShellWord(c.text, word), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(word, c.word) << c.text;
    }
  }
}

}  // namespace
