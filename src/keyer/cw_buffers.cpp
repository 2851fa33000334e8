/*
 * Keeps the CW messages and turns function keys into text on sendQueue. A key normally appends its
 * message behind what is waiting; a duplicate contact or a retyped call replaces the queue
 * instead. The queue, the CQ state and the messages are shared with code that runs on the tick, so
 * the functions here take HoldTicks before they change them, and the calls ending in Held are made
 * inside such a hold.
 */
#include "keyer/cw_buffers.h"

#include <climits>

#include "console/text_utils.h"
#include "core/log_table.h"
#include "core/program_state.h"
#include "keyer/keyer_settings.h"
#include "keyer/keying_driver.h"
#include "keyer/morse_engine.h"
#include "platform/time/timer.h"
#include "shared/key_code.h"

LenStr<35> CwBuffers[11];

namespace {

// Null when the current line is outside 1 to MaxLogRecords; the callers turn that into an empty
// text instead of reading past the table.
const QsoRecord* CurrentRecord() {
    if (logTable.current < 1 || logTable.current > MaxLogRecords) {
        return nullptr;
    }
    return logTable.records[logTable.current];
}

// The own serial of the current line: blanks removed, cut to 3, zeros in front up to 3.
// With the ticks held off (%3 reads it at tick level).
void MakeSerialText() {
    const QsoRecord* record = CurrentRecord();
    const LenStr<4> digits = record != nullptr ? RemoveChar(record->serial, ' ') : LenStr<4>{};
    LenStr<3> text = digits.View();
    // A serial of 7 becomes "007", and without a record the text is "000".
    while (text.Length() < 3) {
        text.Insert(1, '0');
    }
    serialText = text;
}

// The queue replaced by '+', the call and a text, with the ticks held off; an element being
// keyed ends first.
void ReplaceWithRaisedCall(std::string_view call, std::string_view text) {
    LenStr<255> queue = "+";
    queue.Append(call);
    queue.Append(text);
    ReplaceQueueAfterElementHeld(queue.View());
}

} // namespace

std::string_view CurrentCall() {
    const QsoRecord* record = CurrentRecord();
    return record != nullptr ? record->call.View() : std::string_view{};
}

std::int32_t ClampedCounter(std::int64_t value) {
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
}

void SendFunctionKey(std::uint8_t scanCode) {
    platform::HoldTicks hold(platform::tickLock);
    // A CQ being sent or waiting gives way at once, once the element being keyed has ended.
    if (!sendQueue.Empty() && sendQueue.At(sendQueue.Length()) == CqEndMark) {
        StopSendingAfterElementHeld(" ");
    }
    if (keyerSettings.cqAuto) {
        // Set for F1 too, whose branch below finds the flag, clears it and restarts the CQ count;
        // the other keys leave automatic CQ suspended.
        cqSuspended = true;
    }
    // Done before a message is queued, so that a %3 in it finds the serial of the current line.
    MakeSerialText();
    if (scanCode == scan::F1) {
        if (cqSuspended) {
            cqSuspended = false;
            // An interval of 100 ticks starts the counter at 95. The subtraction is done in 64
            // bits, so a very small interval cannot overflow.
            cqCounter = ClampedCounter(std::int64_t{keyerSettings.cqIntervalTicks} - 5);
        }
        sendQueue.Append(CwBuffers[1].View());
        sendQueue.Append(CqEndMark);
    } else if (scanCode >= scan::F2 && scanCode <= scan::F10) {
        sendQueue.Append(CwBuffers[scanCode - scan::F1 + 1].View());
    } else if (scanCode == scan::Insert) {
        programState.insertUsed = true;
        // Emptied before it is switched on, so that characters left from an earlier call are not
        // taken as part of this one.
        typeAhead.Clear();
        typeAheadOn = true;
        if (!programState.dupeFlag) {
            sendQueue.Append(CwBuffers[10].View());
        } else {
            // For a duplicate the F10 message is not sent: the call and the F9 text take the place
            // of everything queued.
            ReplaceWithRaisedCall(CurrentCall(), CwBuffers[9].View());
        }
    }
}

void SendDupeNotice() {
    platform::HoldTicks hold(platform::tickLock);
    // The notice only cuts into a message still queued; when the queue has run empty, nothing is
    // sent.
    if (sendQueue.Empty()) {
        return;
    }
    LenStr<255> queue = "  ";
    queue.Append(CwBuffers[9].View());
    StopSendingAfterElementHeld(queue.View());
}

void QueueFinishText() {
    platform::HoldTicks hold(platform::tickLock);
    if (programState.callRetyped) {
        // The call is read from the current line, so this has to run while the finished contact is
        // still current. The replacement also drops what was waiting, whereas the other branch
        // keeps it.
        ReplaceWithRaisedCall(CurrentCall(), CwBuffers[3].View());
    } else {
        sendQueue.Append(CwBuffers[3].View());
    }
}

void SetDefaultCwBuffers(std::string_view stationCall) {
    const auto text = [](std::initializer_list<std::string_view> parts) {
        LenStr<35> joined;
        for (std::string_view part : parts) {
            joined.Append(part);
        }
        return joined;
    };
    // Buffers 2, 5 and 10 are not touched; SetDefaultAnswerBuffers fills those.
    platform::HoldTicks hold(platform::tickLock);
    CwBuffers[1] = text({"CQ TEST  ", stationCall, "  ", stationCall});
    CwBuffers[3] = text({"TU  ", stationCall});
    CwBuffers[4] = text({stationCall});
    CwBuffers[6] = text({"QRZ ? ", stationCall});
    CwBuffers[7] = "RST?";
    CwBuffers[8] = "?";
    CwBuffers[9] = "SRI QSO B4 ";
}

void SetDefaultAnswerBuffers(std::string_view sentReport, std::string_view locator,
                             bool twoMetre) {
    LenStr<35> exchange = "%2 ";
    if (twoMetre) {
        exchange.Append("%3 ");
        exchange.Append(locator);
    } else {
        exchange.Append(sentReport);
    }
    // The group '####' behind %1, as the buffer editor puts it into every F10 text.
    LenStr<35> answer = "%1#### ";
    // With a sent report of "WA" on HF, F2 becomes "%2 WA" and F10 "%1#### %2 WA".
    answer.Append(exchange.View());
    // The texts are put together beforehand, so the ticks are held for the three assignments only.
    platform::HoldTicks hold(platform::tickLock);
    CwBuffers[2] = exchange;
    CwBuffers[5] = "%1";
    CwBuffers[10] = answer;
}

void ResetCwBuffers() {
    platform::HoldTicks hold(platform::tickLock);
    for (LenStr<35>& buffer : CwBuffers) {
        buffer.Clear();
    }
}
