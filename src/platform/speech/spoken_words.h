#pragma once
// How the texts of the screen are said: money as dollars and cents, odds as "7 to 1", the posts
// of a combination as the read-backs name them ("1 and 2"), menu dashes and padding blanks as
// plain spaces.
#include <string>
#include <string_view>

namespace kestora {

// The words of one text as drawn: blanks collapsed, "$ 12.50" as "12 dollars 50 cents",
// "7 : 1" as "7 to 1" when that is the whole text, a pair's odds "1/2: 42" and "(2-8):  30" as
// "1 and 2 at 42 to 1" and "2 and 8 at 30 to 1", "(2-8-5)" as "2, 8 and 5", "F1 - Win" as
// "F1 Win", "(Y/N)" as "(Y or N)" and "&" as "and".
std::string SpokenText(std::string_view text);

// "12.00" or "0.05" (a whole text of digits, a point and two digits) as dollars and cents; any
// other text as SpokenText gives it.
std::string SpokenAmount(std::string_view text);

// Whole cents as dollars and cents: "12 dollars 50 cents", "5 cents", "0 dollars".
std::string SpokenCents(long long cents);

// "n things", "1 thing".
std::string Counted(long long n, std::string_view one, std::string_view many);

}  // namespace kestora
