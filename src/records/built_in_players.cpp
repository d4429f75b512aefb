#include "records/built_in_players.h"

#include <array>
#include <string_view>

namespace kestora {
namespace {

struct BuiltIn {
  std::string_view Name;
  std::int16_t Reach, Speed, Catching, Power, Grade;
};

// Strongest first: setup draws from numbers 1-10, 11-35 and 36-50.
constexpr std::array<BuiltIn, kRosterSize> kBuiltIn = {{
    {"Arrieta", 10, 7, 8, 9, 10}, {"Beitia", 7, 10, 9, 8, 10},  {"Churruca", 9, 8, 10, 7, 10},
    {"Durango", 8, 9, 7, 10, 10}, {"Echeverri", 8, 8, 8, 8, 9}, {"Fagoaga", 4, 9, 7, 8, 9},
    {"Garate", 8, 4, 7, 9, 9},    {"Harreguy", 8, 9, 4, 7, 9},  {"Ibarra", 9, 7, 8, 4, 9},
    {"Jauregui", 7, 7, 7, 7, 8},  {"Kortazar", 6, 8, 5, 7, 8},  {"Larrea", 8, 5, 6, 7, 8},
    {"Mendiola", 7, 6, 8, 5, 8},  {"Narbaiza", 5, 7, 8, 6, 8},  {"Olaizola", 8, 7, 6, 5, 8},
    {"Pradera", 5, 6, 7, 8, 8},   {"Quintana", 5, 8, 7, 6, 8},  {"Retegui", 7, 6, 5, 8, 8},
    {"Salaberri", 8, 7, 5, 6, 8}, {"Tolosa", 6, 5, 7, 8, 8},    {"Uranga", 7, 5, 6, 8, 8},
    {"Vergara", 6, 8, 7, 5, 8},   {"Zabala", 8, 6, 5, 7, 8},    {"Aguirre", 8, 6, 7, 5, 8},
    {"Bengoa", 8, 5, 7, 6, 8},    {"Careaga", 7, 8, 5, 6, 8},   {"Dorronso", 7, 8, 6, 5, 8},
    {"Elorza", 7, 6, 8, 5, 8},    {"Fuentes", 7, 5, 8, 6, 8},   {"Gorostiza", 6, 7, 8, 5, 8},
    {"Hernani", 6, 7, 5, 8, 8},   {"Iturbe", 6, 5, 8, 7, 8},    {"Jaca", 5, 6, 8, 7, 8},
    {"Lazkano", 5, 8, 6, 7, 8},   {"Mugica", 5, 7, 6, 8, 8},    {"Nazabal", 6, 7, 5, 7, 7},
    {"Oyarzun", 6, 7, 7, 5, 7},   {"Pagola", 6, 5, 7, 7, 7},    {"Rekalde", 5, 7, 6, 7, 7},
    {"Sarasola", 5, 7, 7, 6, 7},  {"Txapela", 5, 6, 7, 7, 7},   {"Unzueta", 7, 7, 5, 6, 7},
    {"Vidaurre", 7, 7, 6, 5, 7},  {"Yarza", 7, 6, 5, 7, 7},     {"Zuloaga", 7, 6, 7, 5, 7},
    {"Alberdi", 7, 5, 6, 7, 7},   {"Barrena", 7, 5, 7, 6, 7},   {"Cortazar", 5, 7, 6, 6, 7},
    {"Dominguez", 6, 5, 7, 6, 7}, {"Esnaola", 6, 6, 5, 7, 7},
}};

}  // namespace

Player BuiltInPlayer(int number) {
  const BuiltIn& b = kBuiltIn[static_cast<std::size_t>(number - 1)];
  Player p;
  p.Name = b.Name;
  p.Number = static_cast<std::int16_t>(number);
  p.Reach = b.Reach;
  p.Speed = b.Speed;
  p.Catching = b.Catching;
  p.Power = b.Power;
  p.Grade = b.Grade;
  return p;
}

}  // namespace kestora
