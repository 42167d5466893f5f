// bulwark-tool save: inspects and edits the save store as the game sees it. "dump" lists every used
// slot with its stored text, how its digest checks out and the value the game reads; "set" writes a
// slot exactly as the game would, digest included. Reads always go through the digest check.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "data/GAMESaveManage.h"
#include "data/GAMESaveSlot.h"
#include "platform/Files.h"

namespace {


// Stored text as one space-free field: bytes that would split or hide it are written as \xHH.
std::string field(const std::string& text) {
    if (text.empty()) return "-";
    // A lone "-" is how an empty text prints, so a stored "-" is escaped to keep the two apart.
    if (text == "-") return "\\x2d";
    std::string out;
    for (unsigned char c : text) {
        // The backslash is escaped as well, so a stored backslash can't be taken for the start of
        // an escape: "a b" prints as a\x20b, and a\b as a\x5cb. Bytes from 0x80 up pass through
        // unchanged, which leaves UTF-8 text readable.
        if (c <= 0x20 || c == 0x7f || c == '\\') {
            // Room for the four characters of one escape and the closing NUL.
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Asks for the slot with its own default and verify flag, so the result can differ from the stored
// text printed beside it. Every kind other than Boolean is shown as an integer.
std::string gameValue(GAMESaveManage& save, const GAMESaveSlot& slot) {
    const bw::Variant v = save.getSaveValue(slot.id, slot.defaultValue, slot.verify);
    if (slot.kind == GAMESaveSlot::Kind::Boolean) return v.asBool() ? "true" : "false";
    return std::to_string(v.asInt());
}

// One line of five fields parted by spaces. Both actions print through here, so after a set the
// line shows the slot as read back from the save manager, not the argument typed.
void printSlot(GAMESaveManage& save, const GAMESaveSlot& slot) {
    const auto report = save.inspect(slot.id, slot.verify);
    std::printf("%d %s %s %s %s\n", static_cast<int>(slot.id), slot.name.c_str(), field(report.text).c_str(),
                GAMESaveManage::stateName(report.state), gameValue(save, slot).c_str());
}

// A plain decimal number: an optional '-' and digits, nothing else.
bool parseInt(const std::string& text, long long min, long long max, long long& out) {
    // Index of the first digit: 1 after a minus sign, otherwise 0.
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // Turns away "" and "-", which have no digits. The cap of ten digits, leading zeros included,
    // keeps strtoll far from overflow, yet lets 2147483648 through to the range check below, which
    // refuses it for an int.
    if (text.size() == first || text.size() - first > 10) return false;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // On failure out keeps its old value.
    if (v < min || v > max) return false;
    out = v;
    return true;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "bulwark-tool save set: %s\n", message.c_str());
    return 2;
}

// Slot and value stay text here, because what a value may be depends on the kind of slot, which
// run looks up.
struct SaveOptions {
    std::string action;  // "dump" or "set"
    std::string slot, value;
    std::string saveDir;
    std::vector<std::string> dataDirs;
};

// The command line, all of it: "save dump" and "save set SLOT VALUE", with the folders on either.
void declare(CLI::App& cmd, SaveOptions& o) {
    cmd.add_option("--save-dir", o.saveDir, "the folder holding the save store (default: the game's writable folder)");
    cmd.add_option("--data-dir", o.dataDirs, "replaces the data search paths used to find xml/save.xml")
        ->allow_extra_args(false);
    // Exactly one action has to be given, so action is set by the time run reads it.
    cmd.require_subcommand(1);
    const std::string version = std::string(bw::BuildInfo::name()) + " " + bw::BuildInfo::version();
    CLI::App* dump = cmd.add_subcommand("dump", "print every used slot: number, name, stored text ('-' when empty), "
                                                "verified, mismatch, unverified or empty, and the value the game reads");
    CLI::App* set = cmd.add_subcommand("set", "write slot SLOT as the game would, with its digest when it is verified");
    bw::cli::wholeIn(set->add_option("slot", o.slot, "the slot's number")->required(), 0, INT_MAX);
    set->add_option("value", o.value, "true/false/1/0 for a boolean slot, a whole number for the others")->required();
    for (CLI::App* sub : {dump, set}) {
        sub->fallthrough();  // --save-dir and --data-dir may follow the action
        bw::cli::addVersion(*sub, version);
        // The callback holds o by reference, so the options must outlive parsing; sub is copied
        // because the loop variable changes. The names given to add_subcommand are the very
        // strings run compares with.
        sub->callback([&o, sub] { o.action = sub->get_name(); });
    }
    cmd.footer("Exit status: 0 done, 1 the store cannot be read or written (or is damaged), 2 a bad argument.");
}

int run(const SaveOptions& o) {
    const std::string& action = o.action;
    const std::string& saveDir = o.saveDir;
    const std::vector<std::string>& dataDirs = o.dataDirs;

    // Stays null for dump; only the branches for set may use it. Both arguments are checked before
    // the store is opened, so a bad one ends with status 2 and leaves the store untouched.
    const GAMESaveSlot* slot = nullptr;
    bw::Variant value;
    if (action == "set") {
        long long number = 0;
        // The lookup runs only once the number has parsed, and its null result refuses numbers
        // that belong to no slot.
        if (!parseInt(o.slot, 0, INT_MAX, number) || !(slot = GAMESaveSlot::find(static_cast<int>(number))))
            return usageError("slot " + o.slot + " is not a slot the game uses");
        const std::string& text = o.value;
        if (slot->kind == GAMESaveSlot::Kind::Boolean) {
            // The match is exact and in lower case, and "1" is stored as the boolean true, not as
            // the number 1.
            if (text == "true" || text == "1") value = true;
            else if (text == "false" || text == "0") value = false;
            else return usageError(slot->name + " holds true or false");
        } else {
            long long v = 0;
            if (!parseInt(text, INT_MIN, INT_MAX, v))
                return usageError(slot->name + " holds a whole number from " + std::to_string(INT_MIN) + " to " +
                                  std::to_string(INT_MAX));
            value = static_cast<int>(v);
        }
    }

    bw::Files files;
    if (!saveDir.empty()) files.setWritableDir(saveDir);
    if (!dataDirs.empty()) files.setSearchPaths(dataDirs);
    // Returning here needs no cleanup, since neither the current Files nor the save manager is set
    // up yet. From here on, failures set status instead of returning, so that the teardown at the
    // end runs.
    if (files.writableDir().empty()) {
        std::fprintf(stderr, "bulwark-tool save: cannot use the save folder\n");
        return 2;
    }
    bw::Files::setCurrent(&files);
    // dump only looks: it opens the store read-only and never repairs or replaces it.
    GAMESaveManage& save = *GAMESaveManage::createInstance(action == "dump");
    int status = 0;
    if (save.keyCount() == 0) {
        std::fprintf(stderr, "bulwark-tool save: no save keys (%s) found\n", GAMESaveManage::kKeyFile);
        status = 2;
    } else if (action == "dump" && !save.storeProblem().empty() && !save.storeReadable()) {
        std::fprintf(stderr, "bulwark-tool save: cannot read the save store %s: %s\n", save.storePath().c_str(),
                     save.storeProblem().c_str());
        status = 1;
    } else if (action == "dump") {
        for (const auto& s : GAMESaveSlot::usedSlots()) printSlot(save, s);
        // A store that has a problem but can still be read is listed in full first; the problem
        // then goes to stderr and the status becomes 1.
        if (!save.storeProblem().empty()) {
            std::fprintf(stderr, "bulwark-tool save: %s: %s\n", save.storePath().c_str(), save.storeProblem().c_str());
            status = 1;
        }
    } else if (!save.storeWritable()) {
        std::fprintf(stderr, "bulwark-tool save: cannot write the save store %s: %s\n", save.storePath().c_str(),
                     save.storeProblem().c_str());
        status = 1;
    } else if (save.setSaveValue(slot->id, value, slot->verify) || save.flush(5000)) {
        // Reached when setSaveValue succeeds at once or, if it does not, when the flush given 5000
        // does.
        printSlot(save, *slot);
    } else {
        std::fprintf(stderr, "bulwark-tool save: %s was not saved: %s\n", slot->name.c_str(),
                     save.storeProblem().empty() ? "the store is locked by another program"
                                                 : save.storeProblem().c_str());
        status = 1;
    }
    // The manager goes while files is still current, and the current pointer is cleared before the
    // local files is destroyed, so it never dangles.
    GAMESaveManage::deleteInstance();
    bw::Files::setCurrent(nullptr);
    return status;
}

// Constructed during static initialisation, which makes the command known by name without a call
// from elsewhere in this file.
const bw::tool::ToolCommand::Registrar registrar{"save", "dump or set the save store's slots",
                                                 bw::tool::ToolCommand::withOptions(declare, run)};

} // namespace
