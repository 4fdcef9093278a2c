#include "core/global_variable.h"

// Eleven given-plus-family names, two in Japanese kana, one in Korean Hangul: the matching
// screen draws one at random, so the mix makes the "online" opponent look international.
const std::array<std::string, 14> GlobalVariable::localName{
    "Liam Carter",     "Sofia Moreno",  "Lucas Schneider", "Emma Lindqvist", "Mateo Rossi",
    "Chloe Dubois",    "Noah Fischer",  "Isabela Santos",  "Oliver Novak",   "Amara Okafor",
    "Daniel Kowalski", "たなか ゆうき", "サトウ ハルト",   "김민준",
};
