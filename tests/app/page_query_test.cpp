#include "app/app.h"
#include "app/page_query.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// What a page's address gives the options reader, what it lets by and what it refuses.
TEST(PageQueryTest, GivesTheOptionsAsSingleWordsIgnoresOtherKeysAndRefusesBadValues) {
  struct Case {
    const char* query;
    bool ok;
    Words args;
    const char* error = "";
    const char* ignored = "";
  };
  const Case cases[] = {
      {"", true, {}},
      {"?", true, {}},
      {"?seed=7&start=battle&autoplay=1", true, {"--seed=7", "--start=battle", "--autoplay"}},
      {"seed=7&&summary", true, {"--seed=7", "--summary"}},
      {"?autoplay=0&summary=false", true, {}},
      {"?start=challenge%3D3&date=2026-12-24", true, {"--start=challenge=3", "--date=2026-12-24"}},
      // a value is never read as an option of its own
      {"?seed=--headless", true, {"--seed=--headless"}},
      {"?name-service=127.0.0.1:8090", true, {"--name-service=127.0.0.1:8090"}},
      // links shared on social sites carry keys of their own; keys that are options of the
      // desktop only are never passed on either
      {"?fbclid=x&seed=7", true, {"--seed=7"}, "", "fbclid"},
      {"?prefix=%zz&ref=1", true, {}, "", "prefix, ref"},
      {"?utm_source=a&ref=b&utm_source=c", true, {}, "", "utm_source, ref"},
      {"?headless=1&data-dir=/etc&screenshot=/data/x.png",
       true,
       {},
       "",
       "headless, data-dir, screenshot"},
      {"?seed=1&seed=2", false, {}, "the query key seed is given twice"},
      {"?size=", false, {}, "the query key size needs a value"},
      {"?seed", false, {}, "the query key seed needs a value"},
      {"?autoplay=yes", false, {}, "the query key autoplay takes 1 or 0, not yes"},
      {"?seed=%zz", false, {}, "a broken %-escape in the query string"},
      {"?seed=7%", false, {}, "a broken %-escape in the query string"},
      // several frames per animation frame, only on fixed frames and never so many that the
      // tab stops answering
      {"?fixed=1&steps=30", true, {}},
      {"?steps=4", false, {}, "the query key steps needs fixed=1, record=1 or a replay"},
      {"?fixed=1&steps=0", false, {}, "the query key steps takes a number from 1 to 30, not 0"},
      {"?fixed=1&steps=31", false, {}, "the query key steps takes a number from 1 to 30, not 31"},
      {"?fixed=1&steps=999999999999",
       false,
       {},
       "the query key steps takes a number from 1 to 30, not 999999999999"},
      {"?fixed=1&steps=-2", false, {}, "the query key steps takes a number from 1 to 30, not -2"},
  };
  for (const Case& c : cases) {
    app::PageQuery page;
    std::string error;
    EXPECT_EQ(app::ReadPageQuery(c.query, page, error), c.ok) << c.query;
    if (c.ok) {
      EXPECT_EQ(page.args, c.args) << c.query;
      EXPECT_EQ(page.ignoredKeys, c.ignored) << c.query;
    } else {
      EXPECT_EQ(error, c.error) << c.query;
    }
  }
}

TEST(PageQueryTest, TheScriptIsTextAndTheWebOnlyKeysStayOutOfTheOptions) {
  app::PageQuery page;
  std::string error;
  ASSERT_TRUE(app::ReadPageQuery("?script=wait+1%0Aquit&fixed=1&size=540x960", page, error));
  EXPECT_TRUE(page.hasScript);
  EXPECT_EQ(page.scriptText, "wait 1\nquit");
  EXPECT_TRUE(page.fixedStep);
  EXPECT_TRUE(page.hasSize);
  EXPECT_EQ(page.args, (Words{std::string("--script=") + app::PageScriptPath, "--size=540x960"}));

  // A replay is text too, and goes to the page's own file; record=1 is no option of the desktop.
  ASSERT_TRUE(
      app::ReadPageQuery("?replay=%7B%22replay%22%3A1%7D%0A&record=1&steps=12", page, error));
  EXPECT_TRUE(page.hasReplay);
  EXPECT_EQ(page.replayText, "{\"replay\":1}\n");
  EXPECT_TRUE(page.record);
  EXPECT_EQ(page.steps, 12);
  EXPECT_EQ(page.args, (Words{std::string("--replay=").append(app::PageReplayPath)}));
}

// The words go through the desktop's own reader: what it refuses, the page refuses too.
TEST(PageQueryTest, TheWordsAreCheckedByTheCommandLineReader) {
  struct Case {
    const char* query;
    int status;
  };
  const Case cases[] = {{"?seed=7&start=game&seconds=30&ads=off", -1},
                        {"?seed=--headless", 2},
                        {"?start=moon", 2},
                        {"?size=10x10", 2},
                        {"?ads=maybe", 2}};
  for (const Case& c : cases) {
    app::PageQuery page;
    std::string error;
    ASSERT_TRUE(app::ReadPageQuery(c.query, page, error)) << c.query;
    Words words = {"hoophop"};
    words.insert(words.end(), page.args.begin(), page.args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
      argv.push_back(w.data());
    app::Options o;
    EXPECT_EQ(app::ParseOptions(int(argv.size()), argv.data(), o), c.status) << c.query;
  }
}

} // namespace
