#include "server/site.h"

namespace kestora::server {
namespace {

bool PlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-' || c == '/';
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::optional<std::string> SiteFile(std::string_view root, std::string_view target) {
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target[0] != '/') return std::nullopt;
  std::string_view path = target.substr(1);
  if (path.empty()) path = "index.html";
  for (const char c : path) {
    if (!PlainCharacter(c)) return std::nullopt;
  }
  // No segment may start with a dot (".." included) or be empty.
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end == start || path[start] == '.') return std::nullopt;
    start = end + 1;
  }
  return std::string(root) + "/" + std::string(path);
}

std::string_view ContentTypeOf(std::string_view path) {
  struct Type {
    std::string_view End, Name;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/plain; charset=utf-8"},
  };
  for (const Type& type : kTypes) {
    if (EndsWith(path, type.End)) return type.Name;
  }
  return "application/octet-stream";
}

}  // namespace kestora::server
