#pragma once
// The hot keys of the field editors: every key that is not an editing key of the field.

#include <cstdint>

#include "editor/edit_result.h"
#include "shared/key_code.h"

enum class FieldKind : std::uint8_t { Call, Report, Exchange };

// Where the editor stands: its field and the cursor column it returns to.
struct FieldPlace {
    FieldKind kind;
    int column;
    std::uint8_t& row;
    int cursorColumn;
};

// Acts on the key as the editor of that kind does: sets result, or leaves it as it is
// when editing goes on. A key that the editor does not know is ignored.
void HandleHotKey(KeyCode key, const FieldPlace& place, EditResult& result);

// The log window back as the output window with the cursor on the field.
void ReturnToField(const FieldPlace& place);
