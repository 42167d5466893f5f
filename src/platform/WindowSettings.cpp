/*
 * Carries the window's size, position and full-screen state from one run to the next. On the way
 * in, load reads the file, parse checks it into a fresh placement and applyTo copies the result
 * into the options, so load has to come before applyTo. On the way out, remember takes the state
 * from SDL and save writes the text made by serialize. They share m_placement, which load replaces
 * only after the whole text has passed.
 */
#include "platform/WindowSettings.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Log.h"

namespace bw {
namespace {

// Sizes and places outside these are not a window anyone left behind: the file is damaged.
constexpr int kMinSize = 64, kMaxSize = 32768, kMaxOffset = 65536;
constexpr size_t kMaxFileSize = 4096;

// The number must fill the whole text: "12px" fails because from_chars stops at the p, and a
// leading plus, an empty text or an overflow fails too. On failure out keeps its old value.
bool parseInt(std::string_view text, int lo, int hi, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
    out = value;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

// Without a usable XDG_CONFIG_HOME the home folder comes from HOME if that is absolute, else from
// the user's entry in the password database.
std::string WindowSettings::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base-directory convention says.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/bulwark/window.ini";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return {};
    return homeDir + "/.config/bulwark/window.ini";
}

// Values gather in a local placement that is copied to out only at the end, so a failed parse
// leaves out untouched and sets reason instead.
bool WindowSettings::parse(const std::string& text, WindowPlacement& out, std::string& reason) {
    WindowPlacement p;
    bool haveWidth = false, haveHeight = false, haveX = false, haveY = false, haveFullscreen = false;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            reason = "line " + std::to_string(lineNo) + " is not key=value";
            return false;
        }
        const std::string_view key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        bool ok = true;
        // Points at the flag of the key found on this line, so one check after the chain catches a
        // repeated key of whichever kind.
        bool* seen = nullptr;
        if (key == "width") {
            ok = parseInt(value, kMinSize, kMaxSize, p.width);
            seen = &haveWidth;
        } else if (key == "height") {
            ok = parseInt(value, kMinSize, kMaxSize, p.height);
            seen = &haveHeight;
        } else if (key == "x") {
            ok = parseInt(value, -kMaxOffset, kMaxOffset, p.x);
            seen = &haveX;
        } else if (key == "y") {
            ok = parseInt(value, -kMaxOffset, kMaxOffset, p.y);
            seen = &haveY;
        } else if (key == "fullscreen") {
            ok = value == "true" || value == "false";
            p.fullscreen = value == "true";
            seen = &haveFullscreen;
        } else {
            continue;  // a key of a later version
        }
        if (!ok) {
            std::string shown(value.substr(0, 40));
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';  // keep the log line plain text
            reason = "bad " + std::string(key) + " '" + shown + "' on line " + std::to_string(lineNo);
            return false;
        }
        if (*seen) {
            reason = std::string(key) + " given twice";
            return false;
        }
        *seen = true;
    }
    if (!haveWidth || !haveHeight) {
        reason = "no width and height";
        return false;
    }
    if (haveX != haveY) {
        reason = "a position needs both x and y";
        return false;
    }
    // Both flags are equal here, so x alone tells whether a position was given.
    p.positioned = haveX;
    out = p;
    return true;
}

// The position lines are written as a pair or not at all, because parse refuses x without y.
// Without them the next start reads positioned as false.
std::string WindowSettings::serialize() const {
    const WindowPlacement& p = m_placement;
    std::string text = "# Bulwark's window, as it was left (rewritten whenever the game closes)\n";
    text += "width=" + std::to_string(p.width) + "\nheight=" + std::to_string(p.height) + "\n";
    if (p.positioned) text += "x=" + std::to_string(p.x) + "\ny=" + std::to_string(p.y) + "\n";
    text += std::string("fullscreen=") + (p.fullscreen ? "true" : "false") + "\n";
    return text;
}

bool WindowSettings::load() {
    if (m_path.empty()) return false;
    struct stat st {};
    // Only a missing file is passed over in silence; after another stat error the read below still
    // runs, and its failure is logged.
    if (::stat(m_path.c_str(), &st) != 0 && errno == ENOENT) return false;  // first start
    // A FIFO or device put here must not hold the game up before its window opens.
    std::string why;
    const std::optional<std::string> read = Files::readRegularFile(m_path, kMaxFileSize, &why);
    if (!read) {
        BW_LOG_WARN("window settings: ignoring %s: %s", m_path.c_str(), why.c_str());
        return false;
    }
    const std::string& text = *read;
    std::string reason;
    WindowPlacement placement;
    // A NUL byte sets the reason beforehand, which makes the condition below skip parse and go
    // straight to the warning.
    if (text.find('\0') != std::string::npos) reason = "the file is not text";
    if (!reason.empty() || !parse(text, placement, reason)) {
        BW_LOG_WARN("window settings: ignoring %s: %s", m_path.c_str(), reason.c_str());
        return false;
    }
    m_placement = placement;
    return true;
}

bool WindowSettings::save() const {
    const size_t slash = m_path.rfind('/');
    if (m_path.empty() || slash == std::string::npos) return false;
    // A Files of its own: its writable folder is the config folder, not the save folder.
    Files files;
    // The slash stays with the folder: "/a/b/window.ini" splits into "/a/b/" and "window.ini". A
    // path without a slash was refused above.
    files.setWritableDir(m_path.substr(0, slash + 1));
    return files.writeAtomic(m_path.substr(slash + 1), serialize());
}

void WindowSettings::applyTo(GameWindow::Options& options) const {
    options.width = m_placement.width;
    options.height = m_placement.height;
    options.positioned = m_placement.positioned;
    options.x = m_placement.x;
    options.y = m_placement.y;
    options.fullscreen = m_placement.fullscreen;
}

void WindowSettings::remember(const GameWindow& window) {
    SDL_Window* w = window.sdlWindow();
    if (!w) return;
    // Stored before the early return below, so closing in full screen is remembered while the
    // windowed size and place stay as they were.
    m_placement.fullscreen = window.isFullscreen();
    const Uint32 flags = SDL_GetWindowFlags(w);
    if (m_placement.fullscreen || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN))) return;
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(w, &width, &height);
    SDL_GetWindowPosition(w, &x, &y);
    if (width < kMinSize || height < kMinSize) return;
    // Clamping to the limits parse checks keeps the saved file readable at the next start: an x of
    // 70000 is stored as 65536, where the raw number would make the whole file be refused.
    m_placement.width = std::min(width, kMaxSize);
    m_placement.height = std::min(height, kMaxSize);
    m_placement.positioned = true;
    m_placement.x = std::clamp(x, -kMaxOffset, kMaxOffset);
    m_placement.y = std::clamp(y, -kMaxOffset, kMaxOffset);
}

} // namespace bw
