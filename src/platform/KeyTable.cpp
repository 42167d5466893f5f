/*
 * Holds which SDL key asks for which action, starting from built-in bindings that a text file of
 * "action = keys" lines can override. load puts the defaults in place, reads the file and passes
 * its text to parse, which checks everything before changing anything. Two maps hold the result,
 * one from key to action for input and one from action to keys for display, and each change has to
 * keep them in agreement. InputTranslator asks the shared table from current() for the action of
 * each key event.
 */
#include "platform/KeyTable.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sstream>
#include <string_view>
#include <unistd.h>

#include "platform/Log.h"

namespace bw {
namespace {

// The name is what a key file has to write, matched exactly, including case. Unknown has no row,
// which lets actionNamed return it for a name that is not found.
struct Binding {
    InputAction action;
    const char* name;
    const char* keys;  // default keys, comma separated
};

// The order is the key list's.
const Binding kBindings[] = {
    {InputAction::PickTurretSlot1, "pickTurretSlot1", "1"},
    {InputAction::PickTurretSlot2, "pickTurretSlot2", "2"},
    {InputAction::PickTurretSlot3, "pickTurretSlot3", "3"},
    {InputAction::PickTurretSlot4, "pickTurretSlot4", "4"},
    {InputAction::PickTurretSlot5, "pickTurretSlot5", "5"},
    {InputAction::UseItemSlot1, "useItemSlot1", "6"},
    {InputAction::UseItemSlot2, "useItemSlot2", "7"},
    {InputAction::UseItemSlot3, "useItemSlot3", "8"},
    {InputAction::KeepPicked, "keepPicked", "Left Shift, Right Shift"},
    {InputAction::PutBack, "putBack", ""},
    {InputAction::LevelUp, "levelUp", "U"},
    {InputAction::Sell, "sell", "S"},
    {InputAction::SpeedUp, "speedUp", "F, Tab"},
    {InputAction::Pause, "pause", "Space"},
    {InputAction::CallRound, "callRound", "N"},
    {InputAction::Back, "back", "Escape, Backspace, AC Back"},
    {InputAction::PageLeft, "pageLeft", "Left"},
    {InputAction::PageRight, "pageRight", "Right"},
    {InputAction::FullScreen, "fullScreen", "F11"},
    {InputAction::Statistics, "statistics", "F3"},
    {InputAction::KeyList, "keyList", "F1"},
    {InputAction::Screenshot, "screenshot", "F12"},
    {InputAction::Menu, "menu", "Menu, Application"},
    {InputAction::Enter, "enter", "Return, Keypad Enter"},
};

// The result is a view into the caller's text, which must outlive it. A carriage return is
// stripped from the end so that files with Windows line endings read the same.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Keeps a log line plain text and short.
std::string shown(std::string_view s) {
    // Cuts by bytes, not characters, and replaces control bytes, so text from a file cannot break
    // up a log line.
    std::string out(s.substr(0, 40));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// "F, Tab" into key codes; false with the name that is no key.
bool keyList(std::string_view text, std::vector<int>& out, std::string& bad) {
    // Empty text succeeds with an empty list, which is how an action is left without a key. On
    // failure the keys before the bad name are still in out.
    out.clear();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view one = trimmed(text.substr(0, comma));
        // "F, Tab" gives "F" and leaves " Tab"; the next round finds no comma, takes "Tab" and
        // empties the text, which ends the loop.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (one.empty()) continue;
        const int key = KeyTable::keyFromName(std::string(one));
        // SDL returns 0, its unknown key, for a name it does not recognise.
        if (key == 0) {
            bad = shown(one);
            return false;
        }
        out.push_back(key);
    }
    return true;
}

} // namespace

// Tries XDG_CONFIG_HOME, then HOME, then the home directory in the user database. With none of
// them the path is empty, which load takes to mean the defaults alone.
std::string KeyTable::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base-directory convention says.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/bulwark/keys.ini";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return {};
    return homeDir + "/.config/bulwark/keys.ini";
}

KeyTable& KeyTable::current() {
    static KeyTable table;
    return table;
}

int KeyTable::keyFromName(const std::string& name) {
    if (name.empty()) return 0;
    // SDL ignores the case of names, and a single capital letter gives the code of the plain key,
    // so "U" matches the code that a key event carries for u.
    return static_cast<int>(SDL_GetKeyFromName(name.c_str()));
}

const char* KeyTable::name(InputAction action) {
    for (const Binding& b : kBindings)
        if (b.action == action) return b.name;
    return "";
}

InputAction KeyTable::actionNamed(const std::string& name) {
    for (const Binding& b : kBindings)
        if (name == b.name) return b.action;
    return InputAction::Unknown;
}

const std::vector<InputAction>& KeyTable::actions() {
    static const std::vector<InputAction> all = [] {
        // Built once, on the first call, in the order of kBindings.
        std::vector<InputAction> v;
        for (const Binding& b : kBindings) v.push_back(b.action);
        return v;
    }();
    return all;
}

void KeyTable::resetToDefaults() {
    m_byKey.clear();
    m_keys.clear();
    std::string unused;
    // No two rows may share a default key: the later one would win in m_byKey while m_keys still
    // listed the key under both.
    for (const Binding& b : kBindings) {
        std::vector<int> keys;
        keyList(b.keys, keys, unused);
        m_keys[b.action] = keys;
        for (int k : keys) m_byKey[k] = b.action;
    }
}

// Works in two stages. The lines are first gathered in listed and taken, and any error returns
// before the table is touched; only a fully valid text is then laid over fresh defaults, so
// nothing from an earlier file remains.
bool KeyTable::parse(const std::string& text, std::string& reason) {
    std::map<InputAction, std::vector<int>> listed;
    std::map<int, InputAction> taken;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string_view line = trimmed(raw);
        // Skips a UTF-8 byte order mark, which some editors put at the start and which would
        // otherwise become part of the first action's name.
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line = trimmed(line.substr(3));
        if (line.empty() || line.front() == '#') continue;
        // Only the first equals sign divides the line, so "callRound = =" binds the equals key.
        const size_t eq = line.find('=');
        const std::string where = "line " + std::to_string(lineNo);
        if (eq == std::string_view::npos) {
            reason = where + " is not 'action = keys'";
            return false;
        }
        const std::string actionName(trimmed(line.substr(0, eq)));
        const InputAction action = actionNamed(actionName);
        if (action == InputAction::Unknown) {
            reason = where + ": no action named '" + shown(actionName) + "'";
            return false;
        }
        if (listed.count(action)) {
            reason = where + ": " + actionName + " given twice";
            return false;
        }
        std::vector<int> keys;
        std::string bad;
        if (!keyList(line.substr(eq + 1), keys, bad)) {
            reason = where + ": no key named '" + bad + "'";
            return false;
        }
        for (int k : keys) {
            // emplace keeps the first owner of a key. Naming a key twice for the same action
            // passes; giving it to two actions is refused with the first owner's name.
            auto [it, fresh] = taken.emplace(k, action);
            if (!fresh && it->second != action) {
                reason = where + ": " + SDL_GetKeyName(static_cast<SDL_Keycode>(k)) + " is " + name(it->second) + " already";
                return false;
            }
        }
        // An empty list counts as listed too, so "sell =" takes the default key away from selling.
        listed[action] = keys;
    }
    // With the single line "sell = U", the first loop takes U from levelUp in both maps. The
    // second drops S, the old key of sell, and gives it U. levelUp is then left without a key, as
    // the file did not list it.
    resetToDefaults();
    // A listed key leaves the action that had it by default.
    for (const auto& [key, action] : taken) {
        auto old = m_byKey.find(key);
        if (old == m_byKey.end()) continue;
        std::vector<int>& keys = m_keys[old->second];
        std::erase(keys, key);
        m_byKey.erase(old);
    }
    for (const auto& [action, keys] : listed) {
        // The keys still here are defaults that the file gave to nobody, since the loop above
        // removed the rest. Erasing them therefore cannot undo a key that an earlier turn of this
        // loop assigned, even when two actions swap keys.
        for (int k : m_keys[action]) m_byKey.erase(k);
        m_keys[action] = keys;
        for (int k : keys) m_byKey[k] = action;
    }
    return true;
}

bool KeyTable::load(const std::string& path) {
    resetToDefaults();
    // No path and no file are both ordinary cases that count as success with the defaults; false
    // means that a file was there but was refused.
    if (path.empty()) return true;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        BW_LOG_INFO("keys: no %s, using the default keys", path.c_str());
        return true;
    }
    // Asks for one byte more than allowed, so an oversized file shows itself without being read
    // whole.
    std::string text(kMaxFileSize + 1, '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(f.gcount()));
    std::string reason;
    if (text.size() > kMaxFileSize) reason = "over " + std::to_string(kMaxFileSize / 1024) + " KiB";
    else if (parse(text, reason)) {
        BW_LOG_INFO("keys: read %s", path.c_str());
        return true;
    }
    resetToDefaults();
    BW_LOG_WARN("keys: %s: %s; using the default keys", path.c_str(), reason.c_str());
    return false;
}

InputAction KeyTable::actionOf(int sdlKey) const {
    // Uses find because indexing would add an entry for every unbound key pressed, and is not
    // possible on a const map.
    auto it = m_byKey.find(sdlKey);
    return it == m_byKey.end() ? InputAction::Unknown : it->second;
}

std::vector<int> KeyTable::keysOf(InputAction action) const {
    auto it = m_keys.find(action);
    return it == m_keys.end() ? std::vector<int>{} : it->second;
}

// Joins the names with the separator that keyList splits on, in the order in which the keys were
// given.
std::string KeyTable::keyNames(InputAction action) const {
    std::string out;
    for (int k : keysOf(action)) {
        if (!out.empty()) out += ", ";
        out += SDL_GetKeyName(static_cast<SDL_Keycode>(k));
    }
    return out;
}

} // namespace bw
