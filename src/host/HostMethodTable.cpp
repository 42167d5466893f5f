/*
 * Methods live in a map under their exact triple of class, method and signature. A call finds the
 * triple, checks the arguments, and only then runs the callable.
 */
#include "host/HostMethodTable.h"

#include "platform/Log.h"

namespace bw {

void HostMethodTable::addMethod(const std::string& className, const std::string& method, const std::string& signature,
                                Method fn) {
    // Classes are recorded apart from methods, so hasClass stays true after removeMethod erases
    // the last one.
    m_classes.insert(className);
    // Registering the same triple again replaces the earlier callable.
    m_methods[{className, method, signature}] = std::move(fn);
}

void HostMethodTable::removeMethod(const std::string& className, const std::string& method,
                                   const std::string& signature) {
    m_methods.erase({className, method, signature});
}

std::optional<HostValue> HostMethodTable::callStatic(const std::string& className, const std::string& method,
                                                     const std::string& signature,
                                                     const std::vector<HostValue>& args) {
    auto it = m_methods.find({className, method, signature});
    if (it == m_methods.end()) {
        BW_LOG_DEBUG("host method not found: %s.%s%s", className.c_str(), method.c_str(), signature.c_str());
        return std::nullopt;
    }
    // Both refusals give nullopt; a void method that ran gives a monostate value.
    if (!argumentsFit(signature, args)) {
        BW_LOG_WARN("host method %s.%s%s called with arguments that do not fit", className.c_str(), method.c_str(),
                    signature.c_str());
        return std::nullopt;
    }
    return it->second(args);
}

} // namespace bw
