#pragma once
// A backend screen that also hands every text it draws to Notice, so a scripted player (a test or
// a benchmark) can answer the question on view without a fixed key script.
#include <string_view>

namespace kestora {

template <class Base>
class TextWatcher : public Base {
 public:
  using Base::Base;

  void DrawText(int x, int y, std::string_view s) override {
    Base::DrawText(x, y, s);
    Notice(x, y, s);
  }
  void DrawTextHere(std::string_view s) override {
    Base::DrawTextHere(s);
    Notice(kHere, kHere, s);
  }

 protected:
  static constexpr int kHere = -1;  // the position of a text drawn at the current position
  virtual void Notice(int x, int y, std::string_view s) = 0;
};

}  // namespace kestora
