#include "table/seat_token.h"

#include <fcntl.h>
#include <unistd.h>

namespace kestora {
namespace {

std::string PathIn(const std::string& folder, std::string_view file) {
  return (folder.empty() ? std::string(".") : folder) + "/" + std::string(file);
}

}  // namespace

std::optional<KeptPlace> LoadPlace(const std::string& folder, std::string_view file) {
  const int fd = ::open(PathIn(folder, file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  char text[65] = {};
  const ssize_t got = ::read(fd, text, 65);
  ::close(fd);
  if (got != 65 || text[32] != ' ') return std::nullopt;
  const std::string_view line(text, 65);
  const auto table = wire::FromHex(line.substr(0, 32));
  const auto secret = wire::FromHex(line.substr(33, 32));
  if (!table || !secret) return std::nullopt;
  return KeptPlace{*table, *secret};
}

bool SavePlace(const std::string& folder, std::string_view file, const KeptPlace& place) {
  const std::string path = PathIn(folder, file);
  const std::string line = wire::ToHex(place.Table) + " " + wire::ToHex(place.Secret) + "\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return ::close(fd) == 0 && written;
}

}  // namespace kestora
