#include "table/connection_watch.h"

namespace kestora {

std::optional<ConnectionWatch::News> ConnectionWatch::Look(const TableLink::State& state,
                                                           Clock::time_point now) {
  last_look_ = now;
  // A connection welcomed since the last look, even one lost again, starts the count anew.
  if (state.Welcomed || state.Welcomes != welcomes_) unwelcomed_since_.reset();
  welcomes_ = state.Welcomes;
  if (!state.Welcomed && !unwelcomed_since_) unwelcomed_since_ = now;
  News news;
  if (!state.Welcomed && !state.Refusal) {
    news.Words = "Connecting to the table at " + where_ + "...";
    news.Failed = !state.Failure.empty();
    if (news.Failed) news.Words += " (" + state.Failure + ")";
  }
  if (news.Words == shown_) return std::nullopt;
  shown_ = news.Words;
  return news;
}

ConnectionWatch::Clock::duration ConnectionWatch::Unwelcomed() const {
  return unwelcomed_since_ ? last_look_ - *unwelcomed_since_ : Clock::duration::zero();
}

}  // namespace kestora
