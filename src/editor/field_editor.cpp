// The editing rules shared by the three field editors: typing in insert or overwrite mode,
// Backspace, Delete, the cursor keys, and the key loop that hands every other key to the
// hot keys.
#include <algorithm>
#include <utility>

#include "antenna/antenna_line.h"
#include "bandmap/band_map_events.h"
#include "console/keys.h"
#include "platform/terminal/text_output.h"
#include "platform/terminal/text_page.h"
#include "platform/time/timer.h"
#include "console/text_utils.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "editor/field_editors.h"
#include "editor/hot_keys.h"
#include "keyer/morse_engine.h"
#include "scoring/call_database.h"
#include "scoring/check_list.h"
#include "scoring/multiplier_mark.h"

namespace {

struct FieldEditorState {
    // The editing position, 1-based: the character under the cursor; length + 1 is behind
    // the text. Shared by the three editors; each sets it when it starts.
    std::uint8_t cursorPos = 1;
    bool nextAtEnd = false; // StartNextFieldAtEnd: once, for the next report or exchange
};

FieldEditorState editor;

void WriteBlanks(int count) {
    for (int i = 0; i < count; ++i) {
        platform::WriteChar(' ');
    }
}

// Letters count only in upper case because RunEditor converts a key before asking. A refused
// character goes on to HandleHotKey, which is how '+' and the space act as commands. Type stores
// the '-' of a call as '/'.
bool Accepts(FieldKind kind, char c) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = c >= 'A' && c <= 'Z';
    switch (kind) {
    case FieldKind::Call:
        return digit || letter || c == '/' || c == '-';
    case FieldKind::Report:
        return digit;
    case FieldKind::Exchange:
        return digit || letter || c == '/';
    }
    return false;
}

// Edits the caller's text directly, with no copy to fall back on. The screen column is column_ +
// cursorPos - 1, so position 3 of a field at column 10 lies at column 12.
template <std::size_t N> class FieldEdit {
public:
    FieldEdit(FieldKind kind, int column, std::uint8_t& row, int capacity, LenStr<N>& text)
        : kind_(kind), column_(column), row_(row), capacity_(capacity), text_(text) {}

    void Start() {
        ShowTypingCursor();
        const int length = Length();
        if (kind_ == FieldKind::Call) {
            editor.cursorPos = programState.fixedPrefix ? 3 : 1;
            platform::GoTo(column_, row_);
            if (length > 0) {
                platform::WriteText(text_.View());
                WriteBlanks(std::max(1, capacity_ - length - 2));
                MoveCursor();
            } else {
                WriteBlanks(capacity_);
                platform::GoTo(column_, row_);
            }
            return;
        }
        // Reading the flag also clears it, so it serves one editor start. The call field has
        // returned above without touching it, so a request survives a call edited in between.
        const bool atEnd = std::exchange(editor.nextAtEnd, false);
        // The cursor may not start beyond the field: with capacity 3, two characters give position
        // 3, and three characters also give 3, on the last one.
        editor.cursorPos = static_cast<std::uint8_t>(atEnd ? std::min(length + 1, capacity_) : 1);
        platform::GoTo(column_, row_);
        if (length > 0) {
            platform::WriteText(text_.View());
        } else {
            WriteBlanks(capacity_);
        }
        MoveCursor();
    }

    // Acts on an editing key of this field; false for every other key.
    bool EditingKey(KeyCode key, EditResult& result) {
        // Returning true means the key is used up, even where it changes nothing, such as Left at
        // position 1 or Home in the report; RunEditor then skips HandleHotKey.
        if (!IsExtendedKey(key)) {
            const char c = static_cast<char>(key);
            if (key == KeyBackspace) {
                Backspace();
                return true;
            }
            if (Accepts(kind_, c)) {
                Type(c);
                return true;
            }
            return false;
        }
        const bool call = kind_ == FieldKind::Call;
        switch (ScanCodeOf(key)) {
        case scan::Delete:
            Delete();
            return true;
        case scan::Left:
            if (editor.cursorPos > 1) {
                --editor.cursorPos;
                MoveCursor();
            }
            return true;
        case scan::Right:
            // A call lets the cursor go one place behind its text, so 4 characters allow position
            // 5. The report and the exchange let it run to the capacity, past the end of a short
            // text.
            if (editor.cursorPos < (call ? Length() + 1 : capacity_)) {
                ++editor.cursorPos;
                MoveCursor();
            }
            return true;
        case scan::Home:
            if (call) {
                editor.cursorPos = 1;
                result = EditResult::Back;
            }
            return true;
        case scan::End:
            if (call) {
                editor.cursorPos = static_cast<std::uint8_t>(Length() + 1);
                MoveCursor();
            }
            return true;
        case scan::AltI:
            programState.insertMode = !programState.insertMode;
            ShowTypingCursor();
            return true;
        default:
            return false;
        }
    }

    // Hands out the change flag once and clears it; Type, Backspace and Delete raise it for the
    // call field alone.
    bool TakeChanged() { return std::exchange(changed_, false); }
    FieldPlace Place() const { return {kind_, column_, row_, column_ + editor.cursorPos - 1}; }

private:
    int Length() const { return static_cast<int>(text_.Length()); }
    void MoveCursor() const { platform::GoTo(column_ + editor.cursorPos - 1, row_); }

    void Type(char c) {
        const bool call = kind_ == FieldKind::Call;
        // The call takes a character only while it is shorter than the field, also in
        // overwrite mode; the others while the cursor is inside the field.
        if (call ? Length() >= capacity_ : editor.cursorPos > capacity_) {
            return;
        }
        if (call) {
            changed_ = true;
            if (c == '-') {
                c = '/';
            }
        }
        {
            // The tick routines read the call and the report sent of the current line, and
            // the type-ahead text.
            platform::HoldTicks hold(platform::tickLock);
            const std::size_t position = editor.cursorPos;
            // Overwrite takes out the character under the cursor first and the insertion below
            // fills the gap: X at position 2 of ABC gives AXC, and AXBC in insert mode.
            if (!programState.insertMode && position <= text_.Length()) {
                text_.Delete(position);
            }
            if (call && typeAheadOn) {
                typeAhead.Append(c);
            }
            // The position may lie past the end after Right in a report or exchange. The character
            // then joins the text: 5 with the cursor at 3 and a typed 9 gives 59.
            if (position <= text_.Length() + 1) {
                text_.Insert(position, c);
            } else {
                text_.Append(c);
            }
            // Inserting into a full field pushes the last character out: at capacity 6, X before
            // ABCDEF gives XABCDE.
            if (text_.Length() > static_cast<std::size_t>(capacity_)) {
                text_.length = static_cast<std::uint8_t>(capacity_);
            }
        }
        platform::GoTo(column_, row_);
        platform::WriteText(text_.View());
        // cursorPos still holds the old position here, so the sum without the usual - 1 is already
        // the column after the typed character.
        platform::GoTo(column_ + editor.cursorPos, row_);
        ++editor.cursorPos;
        if (call && programState.insertUsed) {
            programState.callRetyped = true;
        }
    }

    void Backspace() {
        const bool call = kind_ == FieldKind::Call;
        {
            // The lock covers just the change of the shared texts and is gone before drawing
            // starts. Taking one off the length drops the last character, wherever the cursor
            // stands.
            platform::HoldTicks hold(platform::tickLock);
            if (text_.Length() > 0) {
                text_.length = static_cast<std::uint8_t>(text_.Length() - 1);
            }
            if (call) {
                if (typeAhead.Length() > 0) {
                    typeAhead.length = static_cast<std::uint8_t>(typeAhead.Length() - 1);
                }
                // From here typed characters no longer go to the type-ahead text, as Type appends
                // only while this is on.
                typeAheadOn = false;
            }
        }
        if (call) {
            changed_ = true;
            if (programState.insertUsed) {
                programState.callRetyped = true;
            }
        }
        platform::GoTo(column_, row_);
        WriteBlanks(capacity_);
        editor.cursorPos = static_cast<std::uint8_t>(Length() + 1);
        platform::GoTo(column_, row_);
        platform::WriteText(text_.View());
    }

    void Delete() {
        const bool call = kind_ == FieldKind::Call;
        {
            platform::HoldTicks hold(platform::tickLock);
            text_.Delete(editor.cursorPos);
            if (call) {
                typeAhead.Clear();
                typeAheadOn = false;
            }
        }
        if (call) {
            changed_ = true;
        }
        platform::GoTo(column_, row_);
        platform::WriteText(text_.View());
        // The shortened text leaves its old last character on the screen; this blank covers it.
        platform::WriteChar(' ');
        MoveCursor();
    }

    FieldKind kind_;
    int column_;
    std::uint8_t& row_;
    int capacity_;
    LenStr<N>& text_;
    bool changed_ = false;
};

template <std::size_t N>
void RunEditor(FieldKind kind, int column, std::uint8_t& row, int capacity, LenStr<N>& text,
               EditResult& result) {
    result = EditResult::None;
    FieldEdit<N> field(kind, column, row, capacity, text);
    UpdateBandMapOnField();
    DrawAntennaLine(false);
    field.Start();
    for (;;) {
        KeyCode key = ReadKeyCodeOrRigEvent();
        if (!IsExtendedKey(key)) {
            // Going through an unsigned byte stops a character above 127 from turning negative and
            // filling the high bits of the key code.
            key = static_cast<std::uint8_t>(UpperLatinChar(static_cast<char>(key)));
        }
        if (!field.EditingKey(key, result)) {
            HandleHotKey(key, field.Place(), result);
        }
        // N stands for the field: 14 is the call and 9 the exchange, as the Edit functions below
        // pass them, so a new text length there would silently drop these branches. TakeChanged
        // comes first in the condition, so a change is used up even when the check is off or the
        // call has under three characters.
        if constexpr (N == 14) {
            if (field.TakeChanged() && programState.partialCheck && text.Length() > 2) {
                ShowCheckList(text);
                ReturnToField(field.Place());
            }
        }
        // The bearing follows the locator as it is typed and the line as the cursor moves.
        DrawAntennaLine(false);
        // The message line keeps the cursor where it stands in the field.
        if constexpr (N == 9) {
            ShowExchangeMark(text);
        }
        // The report editor returns after a message or keyer key too; the other two go on.
        const bool goOn =
            result == EditResult::None || (result == EditResult::Keep && kind != FieldKind::Report);
        // Keep remains in result while the loop goes on, until a later key sets another value.
        if (!goOn) {
            return;
        }
    }
}

} // namespace

void ShowTypingCursor() {
    platform::SetCursorShape(static_cast<std::uint8_t>(programState.insertMode ? 0 : 30), 31);
}

void EditCall(int column, std::uint8_t& row, int capacity, LenStr<14>& text, EditResult& result) {
    RunEditor(FieldKind::Call, column, row, capacity, text, result);
}

void EditReport(int column, std::uint8_t& row, int capacity, LenStr<3>& text, EditResult& result) {
    RunEditor(FieldKind::Report, column, row, capacity, text, result);
}

void EditExchange(int column, std::uint8_t& row, int capacity, LenStr<9>& text,
                  EditResult& result) {
    RunEditor(FieldKind::Exchange, column, row, capacity, text, result);
}

void StartNextFieldAtEnd() {
    editor.nextAtEnd = true;
}

void ResetFieldEditors() {
    editor = FieldEditorState{};
}
