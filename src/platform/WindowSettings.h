// WindowSettings: the window's size, position and full-screen state, kept between runs in a small
// text file of `key=value` lines ($XDG_CONFIG_HOME/bulwark/window.ini, else
// ~/.config/bulwark/window.ini). The file is replaced atomically; a damaged one is ignored with a
// log line and written anew at the next save. Knows the window only through GameWindow.
#pragma once

#include <string>

#include "platform/GameWindow.h"

namespace bw {

struct WindowPlacement {
    int width = 1120;   // the windowed size in screen points, also while full screen
    int height = 720;
    bool positioned = false;  // false: centred
    int x = 0;
    int y = 0;
    bool fullscreen = false;

    bool operator==(const WindowPlacement&) const = default;
};

class WindowSettings {
public:
    // "<config folder>/bulwark/window.ini"; empty when neither XDG_CONFIG_HOME nor a home is known.
    static std::string defaultPath();

    explicit WindowSettings(std::string path) : m_path(std::move(path)) {}

    // Reads the file. False, keeping the defaults, when it is missing or damaged (the latter logged).
    bool load();
    // Writes the file atomically; false with a log line when it cannot be written.
    bool save() const;

    // The text of the file, and reading it back; parse fails with a reason on anything unexpected.
    std::string serialize() const;
    static bool parse(const std::string& text, WindowPlacement& out, std::string& reason);

    // Puts the remembered size, position and full-screen state into the options of a window to open.
    void applyTo(GameWindow::Options& options) const;
    // Takes the open window's state. Size and position are taken only while it is a plain window
    // (not full screen, not minimised), so leaving in full screen keeps the place to come back to.
    void remember(const GameWindow& window);

    const WindowPlacement& placement() const { return m_placement; }
    void setPlacement(const WindowPlacement& placement) { m_placement = placement; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    WindowPlacement m_placement;
};

} // namespace bw
