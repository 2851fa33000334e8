/*
 * Both functions work on their arguments alone: the caller keeps elementStep and elementTicks from
 * tick to tick, and the answers tell it when to move on.
 */
#include "keyer/step_machine.h"

CharacterStep StepOf(std::string_view pattern, std::uint8_t elementStep) {
    const std::size_t steps = 2 * pattern.size(); // the removal step's number
    if (pattern.empty()) {
        return elementStep == 0 ? CharacterStep::ElementGap : CharacterStep::Remove;
    }
    if (elementStep >= steps) {
        return CharacterStep::Remove;
    }
    if (elementStep % 2 == 0) {
        // ".-" gives Dot, ElementGap, Dash, LetterGap and Remove for steps 0 to 4.
        return pattern[elementStep / 2U] == '-' ? CharacterStep::Dash : CharacterStep::Dot;
    }
    return elementStep + 1U == steps ? CharacterStep::LetterGap : CharacterStep::ElementGap;
}

bool CountTick(std::uint16_t& elementTicks, std::uint16_t lengthTicks) {
    if (elementTicks < lengthTicks) {
        ++elementTicks;
        return false;
    }
    elementTicks = 0;
    return true;
}
