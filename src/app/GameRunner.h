// GameRunner: runs the game from the command line: headless (no window, fixed 1/60 s steps) or in
// a window, for a number of frames or until quit, optionally driven by an input script and
// tracing every change of scene.
#pragma once

#include <string>

namespace bw {
class Node;
class Scene;
}

struct GameRunOptions {
    bool headless = false;
    long frames = -1;            // -1: until quit
    std::string saveDir;         // empty: the default writable folder
    std::string dataDir;         // empty: the built-in search paths
    std::string logLevel = "info";
    bool traceScenes = false;
    bool stats = false;          // print a frame-statistics line once a second, and the worst frames per screen at exit
    bool realTime = false;       // scripts and --frames step with the clock and decode in the background, as in play
    bool traceEvents = false;    // print 'event: NAME' for every custom event posted
    bool traceHelp = false;      // print 'help: N started', 'help: N step K', ... as the tutorial runs
    bool traceUi = false;        // print 'key:', 'tooltip:', 'card:' and 'refused:' lines
    std::string battle;          // "LEVEL[:DIFFICULTY]": start straight in that battle
    std::string planPath;        // battle plan played in each battle (docs/battle-plan.md)
    std::string scriptPath;
    std::string recordPlan;      // write each battle's actions to this plan file
    std::string screenshotPath;  // with screenshotFrame: write that frame to a PNG
    long screenshotFrame = -1;
    std::string windowSize;      // "WxH"; empty: the design size
    std::string language;        // "en", "zh", ...: play in it whatever the settings and locale say
    long long monkeySeed = -1;   // >= 0: random input from that seed (soak runs)
    double memoryLogSeconds = 0; // > 0: print a memory line this often (run clock) and a summary at exit
    bool stayOpen = false;       // the game's own quit opens the main menu again (soak runs)

    // "1280x720" into its two numbers (each 64 to 8192); false for anything else.
    static bool parseWindowSize(const std::string& text, int* width, int* height);
};

class GameRunner {
public:
    // Returns the process exit code.
    static int run(const GameRunOptions& options);
    // The class name of a scene's root layer, as --trace-scenes prints it.
    static std::string rootLayerClassName(bw::Scene* scene);
    // A node's class name, as the traces print it.
    static std::string className(const bw::Node& node);
};
