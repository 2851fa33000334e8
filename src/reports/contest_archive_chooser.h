#pragma once
// The list of existing contests shown above the contest-name prompt. It returns with its
// dialog open in the shared dialog slot; the start-up closes it after the prompt.

#include <cstdint>
#include <string_view>

void ShowContestArchive(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                        std::string_view pattern, std::uint8_t textAttribute);
