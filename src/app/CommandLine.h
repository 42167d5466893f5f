// CommandLine: what the command lines of bulwark and bulwark-tool share, on CLI11. --help and
// --version on the program and on every subcommand; a usage error is one line on stderr,
// "PROGRAM [COMMAND]: why", naming the option and, for numbers, the allowed range in plain numbers,
// and exits with 2. Header-only, so only the two programs' command-line files pay for CLI11.
#pragma once

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bw::cli {

// A number as a person writes it: 10000000, not 1e+07; 0.5, not 0.500000.
inline std::string plain(double v) {
    char text[64];
    if (std::fabs(v) < 1e15 && v == std::floor(v)) std::snprintf(text, sizeof text, "%.0f", v);
    else std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Reads a whole decimal number; false for anything else (signs allowed, no spaces, no fraction).
inline bool readWhole(const std::string& text, long long& out) {
    if (text.empty() || text.size() > 19 || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

// A whole number from min to max.
inline CLI::Validator wholeNumber(long long min, long long max) {
    const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [range, min, max](std::string& value) -> std::string {
            long long v = 0;
            if (!readWhole(value, v) || v < min || v > max) return "'" + value + "' is not " + range;
            return {};
        },
        "");
}

// A decimal number from min to max; above min only when minExcluded.
inline CLI::Validator decimalNumber(double min, double max, bool minExcluded = false) {
    const std::string range = minExcluded ? "a number above " + plain(min) + " and at most " + plain(max)
                                          : "a number from " + plain(min) + " to " + plain(max);
    return CLI::Validator(
        [range, min, max, minExcluded](std::string& value) -> std::string {
            char* end = nullptr;
            const double v = value.empty() || std::isspace(static_cast<unsigned char>(value[0]))
                                 ? NAN
                                 : std::strtod(value.c_str(), &end);
            const bool inside = std::isfinite(v) && *end == '\0' && (minExcluded ? v > min : v >= min) && v <= max;
            if (!inside) return "'" + value + "' is not " + range;
            return {};
        },
        "");
}

// "7,10,11": whole numbers from min to max, separated by commas; at least one.
inline bool readIdList(const std::string& text, long long min, long long max, std::vector<int>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        long long v = 0;
        if (!readWhole(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v) ||
            v < min || v > max)
            return false;
        out.push_back(static_cast<int>(v));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

inline CLI::Validator idList(long long min, long long max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [range, min, max](std::string& value) -> std::string {
            std::vector<int> ids;
            if (!readIdList(value, min, max, ids)) return "'" + value + "' is not a comma-separated list of ids from " + range;
            return {};
        },
        "");
}

// The option with one of the checks above, its range added to its help line.
inline CLI::Option* ranged(CLI::Option* option, const CLI::Validator& check, const std::string& type,
                           const std::string& range) {
    option->check(check);
    option->type_name(type);
    option->description(option->get_description() + " (" + range + ")");
    return option;
}
inline CLI::Option* wholeIn(CLI::Option* option, long long min, long long max) {
    return ranged(option, wholeNumber(min, max), "INT", std::to_string(min) + " to " + std::to_string(max));
}
inline CLI::Option* decimalIn(CLI::Option* option, double min, double max, bool minExcluded = false) {
    return ranged(option, decimalNumber(min, max, minExcluded), "NUMBER",
                  (minExcluded ? "above " + plain(min) + ", at most " : plain(min) + " to ") + plain(max));
}
inline CLI::Option* idsIn(CLI::Option* option, long long min, long long max) {
    return ranged(option, idList(min, max), "ID,...", "ids " + std::to_string(min) + " to " + std::to_string(max));
}

// --version on this command (and, called for each, on every subcommand).
inline void addVersion(CLI::App& app, const std::string& version) { app.set_version_flag("--version", version); }

// The name a usage error starts with: the program and the subcommands given.
inline std::string commandName(const CLI::App& app) {
    std::string name = app.get_name();
    const CLI::App* at = &app;
    while (true) {
        const std::vector<CLI::App*> parsed = at->get_subcommands();
        if (parsed.empty()) break;
        at = parsed.front();
        name += " " + at->get_name();
    }
    return name;
}

// After a ParseError: the help or the version go to stdout with exit code 0; anything else is
// one line on stderr and exit code 2.
inline int finish(const CLI::App& app, const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return const_cast<CLI::App&>(app).exit(e);
    std::string why = e.what();
    for (char& c : why)
        if (c == '\n') c = ' ';
    // CLI11 says "--level: 1 required INT missing" for an option given without its value.
    const size_t required = why.find(": 1 required ");
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && required != std::string::npos &&
        why.compare(why.size() - 8, 8, " missing") == 0)
        why = why.substr(0, required) + " needs a value";
    std::fprintf(stderr, "%s: %s\n", commandName(app).c_str(), why.c_str());
    return 2;
}

} // namespace bw::cli
