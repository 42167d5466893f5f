// BalancePlot: one level's small chart for the balance report, drawn with cairo into a PNG:
// escapes so far (left) and battle gold (right) at the end of each round, one line per
// difficulty, each the mean of the bot's runs.
#pragma once

#include <array>
#include <string>
#include <vector>

class BalancePlot {
public:
    // series[difficulty] holds one value a round (rounds the runs did not reach are left out).
    using Series = std::array<std::vector<double>, 3>;

    // False when the file cannot be written.
    static bool write(const std::string& path, int level, const Series& escapes, int escapesAllowed, const Series& gold);
};
