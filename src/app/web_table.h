#pragma once
// The seam between the page's cards (web_main.cpp) and its play at a table. The page at a table
// runs the table's program, which links web_table.cpp: the host's, a seat's or a watcher's card
// over the page's WebSocket. A page that plays alone runs the page's own program, which links
// web_alone.cpp in its place and so no table code: a visit that never sits at a table does not
// download it.
#include <functional>

#include "app/machine_stack.h"
#include "app/table_play.h"
#include "platform/data_files.h"
#include "platform/storage/journal.h"
#include "platform/web/web_screen.h"
#include "run/random.h"

namespace kestora {

// A card the page is about to play: its screen, its data files, its own journal and the layers
// its machine stack is built of.
struct PageCard {
  WebScreen& Screen;
  DataFiles& Files;
  JournalStore& OwnJournal;
  MachineLayers Layers;
};

// Plays a card on `backend` (the screen, or the table's keys over it) by `play`, with its journal
// in `store` (none: the card is the table's, journaled by its host), and returns its exit code.
// A card the page abandons is thrown away with its journal.
int PlayOnPage(PageCard& card, Machine& backend, JournalStore* store,
               const std::function<int(MachineStack&, Random&)>& play);

// Plays `card` in the part `role` gives the page at a table (not alone) and returns its exit
// code. The page's own program has the page load the table's program instead.
int PlayAtTable(const TableRole& role, PageCard& card);

}  // namespace kestora
