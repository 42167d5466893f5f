// bulwark: the game. All command-line parsing of the game lives in this file.
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "platform/Log.h"

// Turns the command line into one GameRunOptions and hands it to GameRunner, whose result becomes
// the process's exit status. Each option is bound to a field of that object, so parsing fills it
// directly and an option left out keeps the field's initial value. Registration has to be complete
// before the parse, and checks on values run during it, so a refused value ends the program before
// the runner is called.
int main(int argc, char** argv) {
    CLI::App cli{"Bulwark, a tower-defense game"};
    cli.name("bulwark");  // not argv[0]: the help text (and the man page made from it) names the command
    bw::cli::addVersion(cli, std::string(bw::BuildInfo::name()) + " " + bw::BuildInfo::version());
    // Declared before the options because CLI11 keeps references to its fields and writes through
    // them during parse; it must stay alive and in place until then.
    GameRunOptions o;
    cli.add_flag("--headless", o.headless, "no window: null renderer and audio, fixed 1/60 s frames");
    bw::cli::wholeIn(cli.add_option("--frames", o.frames, "run exactly N frames, then exit 0"), 0, 2147483647);
    cli.add_option("--save-dir", o.saveDir, "folder for saves (default: $XDG_DATA_HOME/bulwark)");
    cli.add_option("--data-dir", o.dataDir, "folder searched first for game data");
    // capture_default_str copies the field's present value into the help text, so the default
    // shown there follows GameRunOptions.
    cli.add_option("--log-level", o.logLevel, "debug, info, warn, error or off")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // Needed only as the output argument: the check drops the level, and the option
                // stores the text.
                bw::LogLevel level;
                // A CLI11 validator accepts by returning an empty string; other text is the error
                // message.
                return bw::Log::parseLevel(v, level) ? "" : "'" + v + "' is not debug, info, warn, error or off";
            },
            ""))
        ->capture_default_str();
    cli.add_flag("--trace-scenes", o.traceScenes, "print 'scene: <layer class>' whenever the screen changes and 'layer: <class>' for each popup or overlay shown");
    cli.add_flag("--stats", o.stats, "print frame statistics once a second and each screen's worst frames at exit (F3 shows them in the window)");
    cli.add_flag("--real-time", o.realTime, "let --script and --frames run at the clock's pace with background decodes, as in play (for --stats)");
    cli.add_flag("--trace-events", o.traceEvents, "print 'event: <name>' for every custom event posted");
    cli.add_flag("--trace-help", o.traceHelp,
                 "print 'help: N started', 'help: N step K', 'help: N finished' and 'help: N set aside' as the tutorial runs");
    cli.add_flag("--trace-ui", o.traceUi, "print 'key: <action>', 'tooltip: <what> <id>', 'card: enemy <id>' and 'refused: <reason>' lines");
    cli.add_option("--battle", o.battle, "start straight in a battle: LEVEL[:DIFFICULTY], e.g. 7:heroic");
    cli.add_option("--plan", o.planPath, "battle plan to play in the battle (timed build, upgrade, sell, super, ...)")
        ->check(CLI::ExistingFile);
    cli.add_option("--script", o.scriptPath, "input script to play (wait/down/move/up/tap/back/key/hover/screenshot/quit)")
        ->check(CLI::ExistingFile);
    // Has no ExistingFile check, unlike --plan and --script, because this file is written and may
    // not exist yet.
    cli.add_option("--record-plan", o.recordPlan,
                   "write the battle's actions to FILE as a plan that 'bulwark-tool sim --plan FILE' replays");
    cli.add_option("--window-size", o.windowSize, "window size in pixels, WIDTHxHEIGHT, each 64 to 8192 (default 1120x720)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // The null outputs ask only whether the text is valid; the field keeps it as a
                // string, such as 1120x720.
                return GameRunOptions::parseWindowSize(v, nullptr, nullptr)
                           ? ""
                           : "'" + v + "' is not WIDTHxHEIGHT with each a whole number from 64 to 8192";
            },
            ""));
    // IsMember compares exactly here, so "en" passes and "EN" is refused.
    cli.add_option("--language", o.language, "play in this language: en, zh, fr, de, es, ru, ja or pt (default: the "
                   "settings' choice, else the desktop's locale)")
        ->check(CLI::IsMember({"en", "zh", "fr", "de", "es", "ru", "ja", "pt"}));
    cli.add_option("--screenshot", o.screenshotPath, "write a PNG of frame --at-frame");
    bw::cli::wholeIn(cli.add_option("--at-frame", o.screenshotFrame, "frame for --screenshot"), 0, 2147483647);
    bw::cli::wholeIn(cli.add_option("--monkey", o.monkeySeed, "play random taps, drags and back keys from seed N (soak runs)"),
                     0, 9223372036854775807LL);
    // The bounds are in seconds, from one second to one day (24 * 3600 = 86400).
    bw::cli::decimalIn(cli.add_option("--memory-log", o.memoryLogSeconds,
                                      "print resident, heap and texture memory every N seconds of the run's clock, and at "
                                      "exit the growth since the first minute (soak runs)"),
                       1, 86400);
    cli.add_flag("--stay-open", o.stayOpen,
                 "the game's own quit (the back key on the main menu) opens the main menu again, so a soak stays in one "
                 "process; closing the window still quits");
    try {
        // CLI11 reports a help request by throwing too, so the handler below also serves runs
        // without a mistake.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return bw::cli::finish(cli, e);
    }
    return GameRunner::run(o);
}
