#pragma once
// Screenshots after chosen platform calls, for frames that no key read shows (a rally in
// flight). Calls are numbered as the lines of the transcript are, from 1: one line per call, one
// per key code delivered, and the closing Exit line last.
#include <cstddef>
#include <functional>
#include <vector>

namespace kestora {

class OpShots {
 public:
  // `ordinals`: ascending, no repeats, each at least 1. `shoot` is called with an ordinal once
  // the screen shows the outcome of that call.
  OpShots(std::vector<std::size_t> ordinals, std::function<void(std::size_t ordinal)> shoot);

  // Called as each transcript line is recorded. A line is recorded before its call runs (a key
  // read's after the read, which draws nothing), so every earlier call has had its effect.
  void OnLine();
  // Called after the last line: takes the shot of the last line if it is wanted.
  void OnEnd();

  std::size_t Lines() const { return lines_; }
  // The wanted ordinals that the run never reached.
  std::vector<std::size_t> Unreached() const;

 private:
  void ShootIfWanted();

  std::vector<std::size_t> ordinals_;
  std::function<void(std::size_t)> shoot_;
  std::size_t lines_ = 0;
  std::size_t next_ = 0;  // index of the next wanted ordinal
};

}  // namespace kestora
