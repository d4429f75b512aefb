// The page's own program plays alone: a page whose fragment names a table loads the table's
// program (web_table.cpp) in its place, so this one links no table code.
#include <emscripten.h>

#include "app/web_table.h"

namespace kestora {
namespace {

// The page reloads with the table's program; this program's wait does not come back.
EM_ASYNC_JS(void, page_load_table_program, (), { await Module.kestoraLoadTableProgram(); });

}  // namespace

int PlayAtTable(const TableRole&, PageCard&) {
  page_load_table_program();
  return kTableLost;
}

}  // namespace kestora
