/*
 * Plays a text script of player input into a Stage. load reads the file and hands it to parse,
 * which turns lines into commands and stops at the first bad one, so a syntax error shows before
 * anything runs. step then runs once per frame, posting touches, keys and pointer moves until a
 * command has to wait for a later frame; the script position and the frames left to wait carry
 * over between calls. Element names are looked up only when their command runs, so a missing
 * element is an error of step, not of parse.
 */
#include "app/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/GAMEUtility.h"
#include "platform/Files.h"
#include "platform/KeyTable.h"
#include "platform/Log.h"
#include "platform/Stage.h"

namespace {

// A finite decimal number (no hex, no NaN or infinities).
bool toNumber(const std::string& s, float& out) {
    // The character check keeps out what strtof would otherwise accept: leading blanks, "0x10",
    // "nan", "inf".
    if (s.empty() || s.find_first_not_of("+-.0123456789eE") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // Text such as "1-2" passes the character check but leaves end short of the terminator, and
    // "1e99" overflows to infinity; both are refused here.
    return end && *end == '\0' && std::isfinite(out);
}

// A whole number of frames written in decimal digits, at most `limit`.
bool toFrameCount(const std::string& s, long limit, long& out) {
    // With at most 12 digits, a 64-bit long holds the value; a 32-bit one saturates in strtol,
    // which is still far above the 5,184,000 frames parse allows.
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtol(s.c_str(), nullptr, 10);
    return out <= limit;
}

// Depth first, a parent before its children. A hidden node ends the search of its whole subtree,
// so a child that is itself visible is not found under a hidden parent. With duplicate names the
// first in this order wins.
bw::Node* findVisible(bw::Node* node, const std::string& name) {
    if (!node || !node->isVisible()) return nullptr;
    if (node->name() == name) return node;
    for (const auto& c : node->children())
        if (bw::Node* hit = findVisible(c.get(), name)) return hit;
    return nullptr;
}

} // namespace

bool InputScript::fail(int line, const std::string& message) {
    m_error = line > 0 ? "script line " + std::to_string(line) + ": " + message : "script: " + message;
    return false;
}

bool InputScript::parse(const std::string& input) {
    m_commands.clear();
    m_next = 0;
    m_wait = 0;
    if (input.size() > kMaxBytes)
        return fail(0, "the script is over " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB; refused");
    // Editors on some systems start UTF-8 files with a byte-order mark.
    const bool bom = input.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? input.substr(3) : input);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // The cut is made at the first '#' anywhere in the line, so no name or file argument can
        // contain one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        Command c;
        c.line = lineNo;
        // Blank and comment-only lines yield no command but were counted above, so line numbers in
        // errors match the file. Splitting on whitespace also drops the '\r' of Windows line ends.
        if (!(words >> c.verb)) continue;
        std::string w;
        while (words >> w) c.args.push_back(w);
        size_t want = 0;
        if (c.verb == "wait" || c.verb == "tap" || c.verb == "screenshot" || c.verb == "waitfor") want = 1;
        else if (c.verb == "key" || c.verb == "keydown" || c.verb == "keyup") want = 1;
        else if (c.verb == "down" || c.verb == "move" || c.verb == "up" || c.verb == "hover") want = c.args.size() == 1 ? 1 : 2;
        else if (c.verb == "back" || c.verb == "quit") want = 0;
        else return fail(lineNo, "unknown command '" + c.verb + "'");
        if (c.args.size() != want)
            return fail(lineNo, "'" + c.verb + "' takes " + std::to_string(want) + " argument(s)");
        float number;
        long frames;
        if (c.verb == "wait" && !toFrameCount(c.args[0], kMaxWaitFrames, frames))
            return fail(lineNo, "wait needs a whole number of frames from 0 to " + std::to_string(kMaxWaitFrames) +
                                    " (a day), not '" + c.args[0] + "'");
        if ((c.verb == "key" || c.verb == "keydown" || c.verb == "keyup") && keyNamed(c.args[0]) == 0)
            return fail(lineNo, "no key named '" + c.args[0] + "'");
        // Only the coordinate forms have two arguments. step converts them again without checking,
        // and relies on this test.
        if (want == 2 && (!toNumber(c.args[0], number) || !toNumber(c.args[1], number)))
            return fail(lineNo, "'" + c.verb + "' needs two finite numbers");
        m_commands.push_back(std::move(c));
    }
    return true;
}

bool InputScript::load(const std::string& path) {
    // A huge file is refused without being read, a FIFO without being waited on.
    std::string why;
    std::optional<std::string> text = bw::Files::readRegularFile(path, kMaxBytes, &why);
    if (!text) {
        // The reader's reason is told apart by its first word, so this depends on the wording
        // readRegularFile uses for an oversized file.
        m_error = why.rfind("larger", 0) == 0
                      ? path + ": the script is over " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB; refused"
                      : "cannot read script " + path + ": " + why;
        return false;
    }
    if (!parse(*text)) {
        m_error = path + ": " + m_error;
        return false;
    }
    return true;
}

// Arguments are split at blanks, so '_' stands for the space in a key name: "Left_Shift" is looked
// up as "Left Shift". parse takes 0 as "no such key".
int InputScript::keyNamed(const std::string& name) {
    std::string spaced = name;
    for (char& ch : spaced)
        if (ch == '_') ch = ' ';
    return bw::KeyTable::keyFromName(spaced);
}

bool InputScript::visibleElementCentre(bw::Stage& stage, const std::string& name, bw::Vec2& out) {
    bw::Node* target = findVisible(stage.runningScene(), name);
    if (!target) return false;
    // The centre is taken in the node's own space and then converted, so an 80 by 40 element gives
    // (40, 20) before the conversion.
    bw::Size s = target->contentSize();
    out = target->convertToWorldSpace({s.width / 2, s.height / 2});
    return true;
}

bool InputScript::elementCentre(bw::Stage& stage, const Command& c, bw::Vec2& out) {
    if (visibleElementCentre(stage, c.args[0], out)) return true;
    m_error = "script line " + std::to_string(c.line) + ": no visible element named '" + c.args[0] + "'";
    return false;
}

InputScript::Status InputScript::step(bw::Stage& stage, const std::function<bool(const std::string&)>& screenshot) {
    // "wait 3" sets m_wait to 3 and ends that step; the next two steps leave 2 and 1 and return,
    // and the third reaches 0 and goes on to the following command in the same call.
    if (m_wait > 0) {
        --m_wait;
        if (m_wait > 0) return Status::Running;
    }
    while (m_next < m_commands.size()) {
        // m_next already points past the command while it runs; a command that has to be tried
        // again must step it back.
        const Command& c = m_commands[m_next++];
        if (c.verb == "wait") {
            // "wait 0" does not end the step; the next command runs in the same frame.
            m_wait = std::atol(c.args[0].c_str());
            if (m_wait > 0) return Status::Running;
        } else if (c.verb == "waitfor") {
            // Until the element is on screen and touches reach it (no fade in the way).
            if (stage.isInTransition() || !findVisible(stage.runningScene(), c.args[0])) {
                // One failed try is counted per step, fades included, so the error comes on the
                // 3601st. Success resets the count for the next waitfor.
                if (++m_waitedFor > kWaitForLimit) {
                    m_error = "script line " + std::to_string(c.line) + ": no visible element named '" + c.args[0] + "' after " +
                              std::to_string(kWaitForLimit) + " frames";
                    return Status::Error;
                }
                --m_next;
                return Status::Running;
            }
            m_waitedFor = 0;
        } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
            bw::TouchPhase phase = c.verb == "down" ? bw::TouchPhase::Began
                                   : c.verb == "move" ? bw::TouchPhase::Moved
                                                      : bw::TouchPhase::Ended;
            bw::Vec2 at;
            if (c.args.size() == 1) {
                if (!elementCentre(stage, c, at)) return Status::Error;
            } else {
                at = {std::strtof(c.args[0].c_str(), nullptr), std::strtof(c.args[1].c_str(), nullptr)};
            }
            // Touch id 0 is used throughout, so down, move and up on separate lines form one drag.
            stage.postTouches(phase, {{0, at}});
        } else if (c.verb == "tap") {
            bw::Vec2 centre;
            if (!elementCentre(stage, c, centre)) return Status::Error;
            stage.postTouches(bw::TouchPhase::Began, {{0, centre}});
            stage.postTouches(bw::TouchPhase::Ended, {{0, centre}});
        } else if (c.verb == "hover") {
            bw::Vec2 at;
            if (c.args.size() == 1) {
                if (!elementCentre(stage, c, at)) return Status::Error;
            } else {
                at = {std::strtof(c.args[0].c_str(), nullptr), std::strtof(c.args[1].c_str(), nullptr)};
            }
            stage.setPointer(at);
        } else if (c.verb == "key" || c.verb == "keydown" || c.verb == "keyup") {
            // Whatever the table gives that key now, a key without an action included.
            const bw::InputAction action = bw::KeyTable::current().actionOf(keyNamed(c.args[0]));
            // "key" passes both tests and posts a press and a release in the same step; the other
            // two verbs pass one each.
            if (c.verb != "keyup") stage.postKey(action, true);
            if (c.verb != "keydown") stage.postKey(action, false);
        } else if (c.verb == "back") {
            stage.postKey(bw::KeyCode::Back, true);
            stage.postKey(bw::KeyCode::Back, false);
        } else if (c.verb == "screenshot") {
            // An empty hook and one that returns false are treated alike: a warning, and the
            // script goes on within this step.
            if (!screenshot || !screenshot(c.args[0])) {
                BW_LOG_WARN("script line %d: screenshot skipped (nothing is drawn)", c.line);
            } else {
                // The picture is of this frame as the commands so far left it: later commands wait
                // for the next frame.
                return Status::Running;
            }
        } else if (c.verb == "quit") {
            return Status::Quit;
        }
    }
    // The loop has run out of commands here. A script that ends in a wait or a screenshot
    // therefore reports Finished from a later step.
    return finished() ? Status::Finished : Status::Running;
}
