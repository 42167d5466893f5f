// KeyTable: which key asks for which action. One table for the whole game, read from a small
// text file in the player's config folder ($XDG_CONFIG_HOME/bulwark/keys.ini, else
// ~/.config/bulwark/keys.ini) of `action = Key, Key` lines, keys named as SDL names them
// ("F1", "Tab", "Left Shift", "1"). An action the file does not list keeps its default keys; a key
// the file gives to an action is taken from whichever action had it by default. A missing file
// means the defaults; a damaged one (a line that is no `action = keys`, an unknown action or key,
// one key for two listed actions) is ignored whole, with one log line saying where and why.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/InputTypes.h"

namespace bw {

class KeyTable {
public:
    // Files larger than this are no key table.
    static constexpr size_t kMaxFileSize = 16 * 1024;

    KeyTable() { resetToDefaults(); }

    // "<config folder>/bulwark/keys.ini"; empty when neither XDG_CONFIG_HOME nor a home is known.
    static std::string defaultPath();

    void resetToDefaults();
    // Reads the file over the defaults. A missing file keeps the defaults (true); a damaged one
    // keeps them too, logs why and returns false.
    bool load(const std::string& path);
    // The same for the text of such a file; on false `reason` says where and why.
    bool parse(const std::string& text, std::string& reason);

    // The action of an SDL key code, Unknown when no action has it.
    InputAction actionOf(int sdlKey) const;
    // The keys of an action, in the order given.
    std::vector<int> keysOf(InputAction action) const;
    // "F, Tab": the keys of an action as a player reads them; empty when it has none.
    std::string keyNames(InputAction action) const;

    // The action's name in the file and in traces ("pickTurretSlot1"); "" for Unknown.
    static const char* name(InputAction action);
    static InputAction actionNamed(const std::string& name);
    // Every action the table can hold, in the order the key list shows them.
    static const std::vector<InputAction>& actions();
    // An SDL key code from a key's name (case does not matter); 0 when unknown.
    static int keyFromName(const std::string& name);

    // The table the game runs with (set by the runner; defaults until then).
    static KeyTable& current();

private:
    std::map<int, InputAction> m_byKey;
    std::map<InputAction, std::vector<int>> m_keys;
};

} // namespace bw
