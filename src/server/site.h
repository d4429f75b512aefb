#pragma once
// The page's site as the server hands it out: a request's path mapped to a file of the site's
// folder, never outside it.
#include <optional>
#include <string>
#include <string_view>

namespace kestora::server {

// The file under `root` that `target` (a request's path, with any query) names: "/" and a
// table's link are the page itself. nullopt for a path that could leave the folder or names no
// plain file name (a dot file, "..", a character outside letters, digits and "._-/").
std::optional<std::string> SiteFile(std::string_view root, std::string_view target);

// The Content-Type of a file by its name.
std::string_view ContentTypeOf(std::string_view path);

}  // namespace kestora::server
