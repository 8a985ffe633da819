/*
 * Checks the exchange through which one thread reports places and messages and another collects
 * them. A newer place replaces one not yet taken, while messages queue up in order, and a take
 * empties both. The count of waits is kept apart from this news; in the threaded test it tells the
 * reader that the writer has nothing more to report.
 */
#include "frontends/sdl/window_news.h"

#include <gtest/gtest.h>

#include <thread>

namespace vf {
namespace {

Place at(PlaceKind kind, const char* routine) {
  Place p;
  p.kind = kind;
  p.routine = routine;
  return p;
}

TEST(WindowNews, TheLatestPlaceAndEveryMessageInOrder) {
  WindowNews news;
  std::optional<Place> place;
  std::vector<std::string> messages;
  EXPECT_FALSE(news.news());
  news.take(place, messages);
  EXPECT_FALSE(place);
  EXPECT_TRUE(messages.empty());

  news.place(at(PlaceKind::explorer_picture, "mandel"));
  news.message("Saved a.pcx (640 x 460)");
  news.place(at(PlaceKind::zoom_box, "mandel"));
  news.message("Cannot write x/b.pcx: No such file or directory");
  EXPECT_TRUE(news.news());
  news.take(place, messages);
  EXPECT_FALSE(news.news());
  ASSERT_TRUE(place);
  EXPECT_EQ(*place, at(PlaceKind::zoom_box, "mandel"));
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Saved a.pcx (640 x 460)",
                                      "Cannot write x/b.pcx: No such file or directory"}));
  // Taken once: nothing the second time.
  news.take(place, messages);
  // Both variables still held the first take's results, so a take without news has to clear them.
  EXPECT_FALSE(place);
  EXPECT_TRUE(messages.empty());
}

TEST(WindowNews, CountsTheProgramsWaits) {
  WindowNews news;
  EXPECT_EQ(news.waiting_in(), 0u);
  news.set_waiting(true);
  EXPECT_EQ(news.waiting_in(), 1u);
  news.set_waiting(false);
  EXPECT_EQ(news.waiting_in(), 0u);
  news.set_waiting(true);
  // The number tells waits apart: 0 between them, then 2 for the second, where a plain flag would
  // repeat itself.
  EXPECT_EQ(news.waiting_in(), 2u);
}

// From another thread, as the program reports: every message arrives, the last place wins.
TEST(WindowNews, HandsOverBetweenThreads) {
  WindowNews news;
  std::thread program([&] {
    for (int i = 0; i < 1000; ++i) {
      news.place(at(PlaceKind::show_picture, i % 2 ? "circ" : "zap2"));
      news.message(std::to_string(i));
    }
    news.set_waiting(true);
  });
  std::vector<std::string> all;
  std::optional<Place> last;
  // The wait is read before the news: it is set after the last message, so once it shows, news()
  // sees whatever is left. The other way round, reports made between the two reads could be lost.
  while (news.waiting_in() == 0 || news.news()) {
    std::optional<Place> place;
    std::vector<std::string> messages;
    news.take(place, messages);
    if (place) last = place;
    all.insert(all.end(), messages.begin(), messages.end());
  }
  program.join();
  ASSERT_EQ(all.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)], std::to_string(i));
  ASSERT_TRUE(last);
  // The last round has i = 999, which is odd, hence circ.
  EXPECT_EQ(last->routine, "circ");
}

}  // namespace
}  // namespace vf
