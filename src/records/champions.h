#pragma once
// The "Betting Champions" table: shown before the sign-up, entered and saved at the end of a card.

namespace kestora {

struct Run;
class CardSave;

// Loads the table and shows it until a key; creates the file empty when it does not exist.
void ShowChampions(Run& run);
// Enters every bettor's final money into the table, which `save` is to save.
void RecordChampions(Run& run, CardSave& save);
// The table as saved, until a key: the end of the card, once both data files are saved.
void ShowRecordedChampions(Run& run);

}  // namespace kestora
