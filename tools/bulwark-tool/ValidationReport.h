// ValidationReport: the problems bulwark-tool validate finds, one line each, with where they are.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bw::tool {

class ValidationReport {
public:
    void problem(const std::string& where, const std::string& what) { m_problems.push_back(where + ": " + what); }
    void checked(int n = 1) { m_checks += n; }
    size_t problemCount() const { return m_problems.size(); }
    int checkCount() const { return m_checks; }
    void print(FILE* out) const {
        for (const auto& p : m_problems) std::fprintf(out, "%s\n", p.c_str());
    }

private:
    std::vector<std::string> m_problems;
    int m_checks = 0;
};

} // namespace bw::tool
