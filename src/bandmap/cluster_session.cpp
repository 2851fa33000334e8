/*
 * Follows the login of one connection as a small state machine: text goes in, the phase moves, and
 * a step tells the caller what to send, report or drop. The usual path is AwaitPrompt, CallSent,
 * LoggedIn; Refused and Garbage end it, and of these functions StartClusterSession alone leads out
 * of them. Nothing is sent or shown here, so the caller must act on each step returned.
 */
#include "bandmap/cluster_session.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text alone is folded to upper case, so the word must be given in capitals or it cannot
// match.
bool ContainsNoCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) {
        return false;
    }
    for (std::size_t start = 0; start + word.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < word.size() && Upper(text[start + i]) == word[i]) {
            ++i;
        }
        if (i == word.size()) {
            return true;
        }
    }
    return false;
}

// The prompts that ask for the call.
bool AsksForCall(std::string_view text) {
    return ContainsNoCase(text, "LOGIN:") || ContainsNoCase(text, "YOUR CALL") ||
           ContainsNoCase(text, "CALLSIGN:");
}

// What nodes say when they turn a call away.
bool Refuses(std::string_view text) {
    constexpr std::string_view words[] = {"SORRY",      "INVALID", "NOT ALLOWED", "REFUSED",
                                          "NOT A VALID", "DENIED", "REJECTED",    "BAD CALL"};
    for (std::string_view word : words) {
        if (ContainsNoCase(text, word)) {
            return true;
        }
    }
    return false;
}

ClusterStep AnswerPrompt(ClusterSession& session, std::string_view text) {
    ClusterStep step;
    if (!AsksForCall(text)) {
        // A step with its default values asks nothing of the caller.
        return step;
    }
    if (session.phase == ClusterPhase::AwaitPrompt) {
        step.reply = session.call.View();
        step.reply.Append("\r\n");
        // The phase moves with the reply, which is what keeps the call from being sent twice in a
        // session.
        session.phase = ClusterPhase::CallSent;
    } else if (session.phase == ClusterPhase::CallSent) {
        // Asked again: the call was not taken.
        session.phase = ClusterPhase::Refused;
        step.drop = true;
    }
    return step;
}

} // namespace

void StartClusterSession(ClusterSession& session, std::string_view call) {
    session = ClusterSession{};
    session.call = call;
}

ClusterStep ClusterLine(ClusterSession& session, std::string_view line, bool cut, bool binary) {
    ClusterStep step;
    // Lines already on their way after the connection was given up are not read; they just repeat
    // the request to drop.
    if (session.phase == ClusterPhase::Refused || session.phase == ClusterPhase::Garbage) {
        step.drop = true;
        return step;
    }
    // Tested ahead of the login, so a damaged line ends a session in any phase, even one logged
    // in.
    if (cut || binary) {
        session.phase = ClusterPhase::Garbage;
        step.drop = true;
        return step;
    }
    if (session.phase != ClusterPhase::LoggedIn) {
        // A prompt may also come as a complete line. One that was answered or led to a drop is
        // finished with; other lines before the prompt, such as a banner, fall through and give an
        // empty step.
        step = AnswerPrompt(session, line);
        if (!step.reply.Empty() || step.drop) {
            return step;
        }
        if (session.phase == ClusterPhase::CallSent) {
            // Looked for just between the call and its acceptance: "Sorry, invalid call" refuses
            // there, while the same words in later talk do no harm.
            if (Refuses(line)) {
                session.phase = ClusterPhase::Refused;
                step.drop = true;
                return step;
            }
            // Anything else after the call (the node's greeting, a spot) is the login
            // accepted.
            session.phase = ClusterPhase::LoggedIn;
            step.loggedIn = true;
        }
    }
    // A separate test rather than an else, so the line that completed the login is itself read as
    // a spot and not lost.
    if (session.phase == ClusterPhase::LoggedIn) {
        step.spot = ParseSpotLine(line, step.spotTaken);
    }
    return step;
}

ClusterStep ClusterPrompt(ClusterSession& session, std::string_view text) {
    // Once logged in, waiting text that happens to contain "login:" must not be answered with the
    // call again.
    if (session.phase == ClusterPhase::LoggedIn || session.phase == ClusterPhase::Refused ||
        session.phase == ClusterPhase::Garbage) {
        return {};
    }
    return AnswerPrompt(session, text);
}

bool ClusterClosedRefuses(const ClusterSession& session) {
    // CallSent at the close means that no line accepted the call, which counts the same as a
    // spoken refusal.
    return session.phase == ClusterPhase::CallSent || session.phase == ClusterPhase::Refused;
}
