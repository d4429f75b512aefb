/*
 * Checks the transcript, which turns calls on the screen into one line of JSON each, in the order
 * they are made. Drawing lines also carry state set by earlier calls, such as colour, scale and
 * thickness, so a line can be understood without replaying what came before. TestRun supplies a
 * recording screen and collects its lines. The expected lines are compared character by character,
 * so the order of the fields is part of the format.
 */
#include "platform/headless/transcript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;

TEST(Transcript, TextCallsCarryTheColourAndScaleInForce) {
  TestRun r;
  r.screen.DrawText(0, 0, "a");
  r.screen.SetDrawColour(60);
  r.screen.SetTextScale(7, 10, 7, 10);
  r.screen.DrawText(1, 310, "Is this bet correct?");
  r.screen.SetDrawColour(2);
  r.screen.DrawTextHere("b");
  // The first line shows the starting state, colour 15 and scale 1, 1, 1, 1. The last one shows
  // that changing the colour leaves the scale alone.
  EXPECT_THAT(r.lines,
              ElementsAre(R"({"op":"DrawText","x":0,"y":0,"s":"a","c":15,"scale":[1,1,1,1]})",
                          R"({"op":"SetDrawColour","c":60})",
                          R"({"op":"SetTextScale","mx":7,"dx":10,"my":7,"dy":10})",
                          R"({"op":"DrawText","x":1,"y":310,"s":"Is this bet correct?","c":60,)"
                          R"("scale":[7,10,7,10]})",
                          R"({"op":"SetDrawColour","c":2})",
                          R"({"op":"DrawTextHere","s":"b","c":2,"scale":[7,10,7,10]})"));
}

TEST(Transcript, LinesCarryThicknessUntilGraphicsAreEnteredAgain) {
  TestRun r;
  r.screen.DrawLine(1, 2, 3, 4);
  r.screen.SetThickLines();
  r.screen.SetDrawColour(-5);
  r.screen.DrawLine(0, 0, 639, 349);
  r.screen.OpenGraphics();
  r.screen.DrawLine(5, 5, 6, 6);
  EXPECT_EQ(r.lines[0], R"({"op":"DrawLine","x1":1,"y1":2,"x2":3,"y2":4,"c":15,"thick":false})");
  EXPECT_EQ(r.lines[3], R"({"op":"DrawLine","x1":0,"y1":0,"x2":639,"y2":349,"c":-5,"thick":true})");
  // Opening graphics again resets the thickness but not the colour, which is still -5. That colour
  // is recorded as it was given, without being forced into a range.
  EXPECT_EQ(r.lines[5], R"({"op":"DrawLine","x1":5,"y1":5,"x2":6,"y2":6,"c":-5,"thick":false})");
}

TEST(Transcript, BoxesCarryTheFillColourNotTheDrawColour) {
  TestRun r;
  r.screen.SetFillColour(3);
  r.screen.SetDrawColour(60);
  r.screen.FillBox(-10, 0, 700, 20);
  // Corners beyond the screen, -10 and 700 here, are written as passed and not clipped.
  EXPECT_EQ(r.lines.back(), R"({"op":"FillBox","x1":-10,"y1":0,"x2":700,"y2":20,"c":3})");
}

TEST(Transcript, EveryKeyCodeDeliveredIsOneLineAndAReadPastTheScriptIsNone) {
  TestRun r({0, 59, 13});
  for (int i = 0; i < 3; ++i) r.screen.ReadKeyCode();
  // This read throws and must leave no line behind, so the Exit line comes straight after the
  // third key.
  EXPECT_THROW(r.screen.ReadKeyCode(), RunEnd);
  r.screen.RecordExit(120);
  EXPECT_THAT(r.lines,
              ElementsAre(R"({"op":"ReadKeyCode","code":0})", R"({"op":"ReadKeyCode","code":59})",
                          R"({"op":"ReadKeyCode","code":13})", R"({"op":"Exit","code":120})"));
}

TEST(Transcript, TimerSpeakerTextScreenAndClockCalls) {
  TestRun r;
  r.screen.Wait(20);
  r.screen.StartTone(200);
  r.screen.StopTone();
  r.screen.ClearTextScreen();
  r.screen.WriteTextLine("  Page 1");
  // The clock starts at noon and only the 20 ms wait has moved it, hence 12:00:00.02 in the
  // transcript. Starting and stopping the tone take no time.
  EXPECT_EQ(r.screen.Now().Hour, 12);
  r.screen.CloseGraphics();
  r.screen.ClearScreen();
  EXPECT_THAT(r.lines, ElementsAre(R"({"op":"Wait","ms":20})", R"({"op":"StartTone","hz":200})",
                                   R"({"op":"StopTone"})", R"({"op":"ClearTextScreen"})",
                                   R"({"op":"WriteTextLine","s":"  Page 1"})",
                                   R"({"op":"Now","time":"12:00:00.02"})",
                                   R"({"op":"CloseGraphics"})", R"({"op":"ClearScreen"})"));
}

TEST(Transcript, EndRunIsRecordedBeforeItEndsTheRun) {
  TestRun r;
  // Capturing has to start before EndRun, which writes its message and a newline to stderr and
  // then throws.
  testing::internal::CaptureStderr();
  try {
    r.screen.EndRun(2, "Runtime error 2: cannot open players.kst");
    FAIL() << "EndRun returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.Code, 2);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 2: cannot open players.kst\n");
  // The line is already there although the call never returned normally, so it must be written
  // before the exception is thrown.
  EXPECT_THAT(r.lines, ElementsAre(R"({"op":"EndRun","code":2,"message":)"
                                   R"("Runtime error 2: cannot open players.kst"})"));
}

TEST(Transcript, StringsAreEscapedToPlainAsciiJson) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a\tb\r\n", R"("a\tb\r\n")"},
      {std::string_view("\0\x1f", 2), R"("\u0000\u001f")"},
      {"\x7f\x80\xff", R"("\u007f\u0080\u00ff")"},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace kestora
