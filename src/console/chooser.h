#pragma once
// Row choosers: a highlight bar moved with Up, Down and hot keys, chosen with Enter.

#include <cstdint>
#include <string_view>

// The chosen row 0..y2-y1, or -1 for Esc.
std::int8_t ChooseRow(int x1, int y1, int x2, int y2, int initialRow, std::uint8_t mask,
                      std::string_view hotKeys);
// The chosen row, or initialRow for Esc.
std::int8_t ChooseRowOrKeep(int x1, int y1, int x2, int y2, int initialRow, std::uint8_t mask,
                            std::string_view hotKeys);
