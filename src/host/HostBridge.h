// HostBridge: the doorway to services of the host application (adverts, analytics, leaderboards,
// social login). The game calls the host's static methods by class name, method name and a JNI-style
// signature ("(Ljava/lang/String;I)V"); a method the host does not have is "not found" and the
// operation does nothing. The desktop host implements what makes sense on a desktop.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bw {

using HostValue = std::variant<std::monostate, bool, int, std::string>;

class HostBridge {
public:
    // Class names the game calls into.
    static constexpr const char* kActivityClass = "org/bulwark/game/GameActivity";
    static constexpr const char* kFacebookClass = "org/bulwark/game/FacebookHelper";

    virtual ~HostBridge() = default;

    virtual bool hasClass(const std::string& className) const = 0;
    // Calls the static method when the host has it: its result (monostate for void), or nullopt
    // when the class or method is not found or the arguments do not fit the signature.
    virtual std::optional<HostValue> callStatic(const std::string& className, const std::string& method,
                                                const std::string& signature, const std::vector<HostValue>& args) = 0;

    // Conveniences: whether a void method was found, and a boolean answer (false when missing).
    bool callVoid(const std::string& className, const std::string& method, const std::string& signature,
                  const std::vector<HostValue>& args = {});
    bool callBool(const std::string& className, const std::string& method, const std::string& signature,
                  const std::vector<HostValue>& args = {});

    // True when the arguments match the parameter list of the signature (I, Z and String only).
    static bool argumentsFit(const std::string& signature, const std::vector<HostValue>& args);
    // The return type letter of a signature ('V', 'Z', 'I', 'L'), or 0 when malformed.
    static char returnType(const std::string& signature);

    // The host the game talks to; a host with no classes at all until one is installed.
    static HostBridge& current();
    static void setCurrent(HostBridge* host);
};

} // namespace bw
