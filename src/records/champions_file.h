#pragma once
// hiscore.kst: the champions table read from and written as its file.
#include <string_view>

#include "run/champions_table.h"
#include "util/fixed_text.h"

namespace kestora {

class ByteSource;
class DataFiles;

constexpr std::string_view kChampionsFileName = "hiscore.kst";

// Fills entries 1 to 10 from the champions file: each line gives a name (its first 20
// characters) and an amount of cents; entries after the last line read are blank. An amount that
// is not a number ends the reading with that entry at 0 cents and all ten counted as filled; one
// beyond 64-bit cents is held at the largest value. Returns 0, or the errno value that says why
// the file cannot be opened or read (the table is then blank).
int ReadChampionsFile(DataFiles& files, Champions& champions);

// Reads up to ten lines of a champions file's text into entries 1 to 10, as ReadChampionsFile.
void ReadChampionEntries(ByteSource& source, Champions& champions);

// The champions file's text for entries 1 to 10: name, 23 blanks, whole cents, CR LF.
FixedText<1024> FormatChampionsFile(const Champions& champions);

}  // namespace kestora
