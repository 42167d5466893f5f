#include "host/HostBridge.h"

namespace bw {

namespace {

// What the game sees before any host is installed: nothing is found.
class AbsentHost : public HostBridge {
public:
    bool hasClass(const std::string&) const override { return false; }
    std::optional<HostValue> callStatic(const std::string&, const std::string&, const std::string&,
                                        const std::vector<HostValue>&) override {
        return std::nullopt;
    }
};

// Not owned: whoever installs a host must keep it alive until another, or null, is set.
HostBridge* g_current = nullptr;

// Splits "(IILjava/lang/String;)V" into parameter kinds; false when malformed.
bool parameterKinds(const std::string& sig, std::vector<char>& kinds, char& ret) {
    if (sig.size() < 3 || sig[0] != '(') return false;
    size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        char c = sig[i];
        if (c == 'I' || c == 'Z') {
            kinds.push_back(c);
            ++i;
        } else if (c == 'L') {
            size_t semi = sig.find(';', i);
            if (semi == std::string::npos) return false;
            // String is the only object type accepted; any other class name makes the whole
            // signature malformed.
            if (sig.compare(i, semi - i + 1, "Ljava/lang/String;") != 0) return false;
            kinds.push_back('L');
            i = semi + 1;
        } else {
            return false;
        }
    }
    // Catches both a missing ")" and one with no return type after it. In "()Z" i stops at 1,
    // below 2, and the rest is "Z".
    if (i >= sig.size() - 1) return false;
    std::string rest = sig.substr(i + 1);
    if (rest == "V" || rest == "Z" || rest == "I") ret = rest[0];
    else if (rest == "Ljava/lang/String;") ret = 'L';
    else return false;
    return true;
}

} // namespace

bool HostBridge::argumentsFit(const std::string& signature, const std::vector<HostValue>& args) {
    std::vector<char> kinds;
    char ret = 0;
    if (!parameterKinds(signature, kinds, ret) || kinds.size() != args.size()) return false;
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Kinds must match exactly, with no conversion: a bool does not fit an I, nor an int a Z.
        bool ok = (kinds[i] == 'I' && std::holds_alternative<int>(args[i])) ||
                  (kinds[i] == 'Z' && std::holds_alternative<bool>(args[i])) ||
                  (kinds[i] == 'L' && std::holds_alternative<std::string>(args[i]));
        if (!ok) return false;
    }
    return true;
}

char HostBridge::returnType(const std::string& signature) {
    std::vector<char> kinds;
    char ret = 0;
    return parameterKinds(signature, kinds, ret) ? ret : 0;
}

bool HostBridge::callVoid(const std::string& className, const std::string& method, const std::string& signature,
                          const std::vector<HostValue>& args) {
    // True means that the call gave a result, whatever its value; an empty optional gives false.
    return callStatic(className, method, signature, args).has_value();
}

bool HostBridge::callBool(const std::string& className, const std::string& method, const std::string& signature,
                          const std::vector<HostValue>& args) {
    auto result = callStatic(className, method, signature, args);
    if (!result) return false;
    // A result of another kind counts as false, just like no result, so the caller cannot tell
    // these from a real false.
    if (const bool* b = std::get_if<bool>(&*result)) return *b;
    return false;
}

HostBridge& HostBridge::current() {
    static AbsentHost absent;
    return g_current ? *g_current : absent;
}

void HostBridge::setCurrent(HostBridge* host) { g_current = host; }

} // namespace bw
