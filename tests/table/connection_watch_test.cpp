// What a device waiting for its table tells of its connection, and how long it has gone without
// a welcomed one.
#include "table/connection_watch.h"

#include <gtest/gtest.h>

namespace kestora {
namespace {

using std::chrono::seconds;
using Clock = ConnectionWatch::Clock;

TableLink::State Failing(std::string why, int welcomes = 0) {
  TableLink::State state;
  state.Failure = std::move(why);
  state.Welcomes = welcomes;
  return state;
}

TableLink::State Welcomed(int welcomes) {
  TableLink::State state;
  state.Welcomed = true;
  state.Welcomes = welcomes;
  return state;
}

TEST(ConnectionWatch, TellsWhatItWaitsForOnlyWhenTheReasonChanges) {
  ConnectionWatch watch("127.0.0.1:9");
  const Clock::time_point t{};
  const auto news = watch.Look(Failing(""), t);
  ASSERT_TRUE(news.has_value());
  EXPECT_EQ(news->Words, "Connecting to the table at 127.0.0.1:9...");
  EXPECT_FALSE(news->Failed);

  const auto refused = watch.Look(Failing("connection refused"), t);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->Words, "Connecting to the table at 127.0.0.1:9... (connection refused)");
  EXPECT_TRUE(refused->Failed);
  EXPECT_EQ(watch.Look(Failing("connection refused"), t), std::nullopt);

  const auto connected = watch.Look(Welcomed(1), t);
  ASSERT_TRUE(connected.has_value());
  EXPECT_EQ(connected->Words, "");
  EXPECT_EQ(watch.Look(Welcomed(1), t), std::nullopt);
  // Lost again for the same reason: told again, as the connection was back meanwhile.
  const auto again = watch.Look(Failing("connection refused", 1), t);
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->Failed);

  // A refused device waits for no connection.
  TableLink::State refusal = Failing("connection refused", 1);
  refusal.Refusal = "no such table";
  const auto refused_news = watch.Look(refusal, t);
  ASSERT_TRUE(refused_news.has_value());
  EXPECT_EQ(refused_news->Words, "");
}

TEST(ConnectionWatch, CountsTheTimeWithoutAWelcomeFromItsStartOrTheLastWelcome) {
  ConnectionWatch watch("[::1]:9");
  const Clock::time_point start{};
  watch.Look(Failing(""), start);
  watch.Look(Failing("connection refused"), start + seconds(20));
  EXPECT_EQ(watch.Unwelcomed(), seconds(20));

  watch.Look(Welcomed(1), start + seconds(25));
  EXPECT_EQ(watch.Unwelcomed(), Clock::duration::zero());
  watch.Look(Failing("the connection was lost", 1), start + seconds(26));
  watch.Look(Failing("connection refused", 1), start + seconds(30));
  EXPECT_EQ(watch.Unwelcomed(), seconds(4));

  // A connection welcomed and lost again between two looks starts the count anew too.
  watch.Look(Failing("connection refused", 2), start + seconds(40));
  watch.Look(Failing("connection refused", 2), start + seconds(41));
  EXPECT_EQ(watch.Unwelcomed(), seconds(1));
}

}  // namespace
}  // namespace kestora
