// ToolRun: runs the built bulwark-tool (or the game) as a program and collects its exit code and
// output, for tests of the command line as designers and testers use it.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace bw::test {

struct ToolResult {
    int code = -1;
    std::string out;
};

// Runs a built program of BULWARK_BINARY_DIR/bin with those arguments.
inline ToolResult runProgram(const char* program, const std::string& args, bool withErrors) {
    std::string command =
        std::string(BULWARK_BINARY_DIR) + "/bin/" + program + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    ToolResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// withErrors: stderr joins stdout instead of being dropped.
inline ToolResult runTool(const std::string& args, bool withErrors = false) { return runProgram("bulwark-tool", args, withErrors); }

// The game itself, its log lines joined to its output.
inline ToolResult runGame(const std::string& args) { return runProgram("bulwark", args, true); }

} // namespace bw::test
