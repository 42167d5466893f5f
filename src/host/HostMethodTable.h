// HostMethodTable: a host made of registered static methods, looked up by class, name and
// signature. The desktop host and the tests' recording host are built on it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "host/HostBridge.h"

namespace bw {

class HostMethodTable : public HostBridge {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>&)>;

    void addMethod(const std::string& className, const std::string& method, const std::string& signature, Method fn);
    void removeMethod(const std::string& className, const std::string& method, const std::string& signature);
    void addClass(const std::string& className) { m_classes.insert(className); }

    bool hasClass(const std::string& className) const override { return m_classes.count(className) != 0; }
    std::optional<HostValue> callStatic(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<HostValue>& args) override;

private:
    std::map<std::tuple<std::string, std::string, std::string>, Method> m_methods;
    std::set<std::string> m_classes;
};

} // namespace bw
