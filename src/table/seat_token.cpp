#include "table/seat_token.h"

#include <fcntl.h>
#include <unistd.h>

namespace kestora {
namespace {

std::string PathIn(const std::string& folder) {
  return (folder.empty() ? std::string(".") : folder) + "/kestora.seat";
}

}  // namespace

std::optional<wire::Token> LoadSeatToken(const std::string& folder, const wire::TableId& table) {
  const int fd = ::open(PathIn(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  char text[65] = {};
  const ssize_t got = ::read(fd, text, 65);
  ::close(fd);
  if (got != 65 || text[32] != ' ') return std::nullopt;
  const std::string_view line(text, 65);
  if (wire::FromHex(line.substr(0, 32)) != table) return std::nullopt;
  return wire::FromHex(line.substr(33, 32));
}

bool SaveSeatToken(const std::string& folder, const wire::TableId& table,
                   const wire::Token& token) {
  const std::string path = PathIn(folder);
  const std::string line = wire::ToHex(table) + " " + wire::ToHex(token) + "\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return ::close(fd) == 0 && written;
}

}  // namespace kestora
