// InputScript: a scripted player for tests and demos. One command a line, '#' starts a comment:
//   wait N | waitfor NAME | down X Y | move X Y | up X Y | tap NAME | back | screenshot FILE | quit
//   key KEY | keydown KEY | keyup KEY | hover NAME | hover X Y
// `key` presses and releases a key named as the keys file names it ("1", "F1", "Escape"; a space
// in a name is written as '_', "Left_Shift"), through the key table, so a changed key is pressed
// as the player would; `keydown` and `keyup` hold and let go of one. `hover` moves the mouse
// pointer, with no button down, to a point or to the centre of a visible element.
// Coordinates are design units (origin lower left of the visible area, y up). `tap NAME` presses
// and releases at the centre of the first visible element of that name in the running scene;
// `down`, `move` and `up` take such a NAME in place of X Y too (a drag from a bar icon).
// `waitfor NAME` waits until such an element is on screen and no scene fade is running.
// A `screenshot` shows the frame as the commands before it left it; the rest run a frame later.
// `wait` takes a whole number of frames (decimal, at most a day's worth); coordinates are finite
// decimal numbers. A UTF-8 byte-order mark is skipped; a file over kMaxBytes is refused.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace bw {
class Stage;
}

class InputScript {
public:
    enum class Status { Running, Finished, Quit, Error };
    // Scripts are small; anything larger is a wrong file.
    static constexpr size_t kMaxBytes = 4u * 1024 * 1024;
    // A day of frames at 60 a second.
    static constexpr long kMaxWaitFrames = 24L * 60 * 60 * 60;

    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
    };

    // Parses the text; on a syntax error returns false and sets error().
    bool parse(const std::string& text);
    bool load(const std::string& path);
    const std::string& error() const { return m_error; }

    // Runs the commands due before the next frame. The screenshot hook returns false when it cannot.
    Status step(bw::Stage& stage, const std::function<bool(const std::string&)>& screenshot);
    bool finished() const { return m_next >= m_commands.size() && m_wait == 0; }
    // The centre, in design units, of the first visible element of that name in the running scene.
    static bool visibleElementCentre(bw::Stage& stage, const std::string& name, bw::Vec2& out);

private:
    bool fail(int line, const std::string& message);
    // The centre, in design units, of the first visible element named by the command's argument.
    bool elementCentre(bw::Stage& stage, const Command& c, bw::Vec2& out);
    // The SDL key code a `key` argument names; 0 when none.
    static int keyNamed(const std::string& name);

    std::vector<Command> m_commands;
    size_t m_next = 0;
    long m_wait = 0;
    static constexpr long kWaitForLimit = 3600;  // a minute of frames
    long m_waitedFor = 0;
    std::string m_error;
};
