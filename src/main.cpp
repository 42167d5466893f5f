// bulwark: the game. All command-line parsing of the game lives in this file.
#include <CLI/CLI.hpp>

#include "app/BuildInfo.h"

int main(int argc, char** argv) {
    CLI::App app{"Bulwark, a tower-defense game"};
    app.set_version_flag("--version", std::string(bw::BuildInfo::name()) + " " + bw::BuildInfo::version());
    CLI11_PARSE(app, argc, argv);
    return 0;
}
