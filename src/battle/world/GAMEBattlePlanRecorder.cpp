/*
 * Keeps one process-wide recording, a path with an open file, and turns each reported battle event
 * into one line of text. start only stores the path; beginBattle opens and empties the file, so
 * lines reported before the first battle are dropped. All text passes through writeLine, which
 * does nothing without a recording or an open file, so callers need not ask first.
 */
#include "battle/world/GAMEBattlePlanRecorder.h"

#include <memory>

#include "battle/world/GAMEBattlePlan.h"
#include "platform/Log.h"

namespace {

struct Recording {
    std::string path;
    std::FILE* file = nullptr;
    ~Recording() {
        if (file) std::fclose(file);
    }
};

std::unique_ptr<Recording>& recording() {
    static std::unique_ptr<Recording> r;
    return r;
}

} // namespace

void GAMEBattlePlanRecorder::start(const std::string& path) {
    // Assigning over an earlier recording destroys it, and its destructor closes the file it had
    // open.
    recording() = std::make_unique<Recording>();
    recording()->path = path;
}

void GAMEBattlePlanRecorder::stop() { recording().reset(); }

bool GAMEBattlePlanRecorder::isRecording() { return recording() != nullptr; }

void GAMEBattlePlanRecorder::beginBattle(const GAMEBattlePlanHeader& header) {
    Recording* r = recording().get();
    if (!r) return;
    if (r->file) std::fclose(r->file);
    r->file = std::fopen(r->path.c_str(), "w");
    // The path is kept after a failed open, so the next battle tries it again.
    if (!r->file) {
        BW_LOG_ERROR("record-plan: cannot write %s; this battle is not recorded", r->path.c_str());
        return;
    }
    BW_LOG_INFO("record-plan: recording level %d into %s", header.level, r->path.c_str());
    writeLine(header.format());
}

void GAMEBattlePlanRecorder::record(double seconds, const std::string& action) { writeLine(formatTime(seconds) + " " + action); }

void GAMEBattlePlanRecorder::endBattle(double seconds, const char* outcome, int score, int gold) {
    writeLine("# end " + std::string(outcome) + " t=" + formatTime(seconds) + " score=" + std::to_string(score) +
              " gold=" + std::to_string(gold));
}

void GAMEBattlePlanRecorder::writeLine(const std::string& line) {
    Recording* r = recording().get();
    if (!r || !r->file) return;
    std::fputs(line.c_str(), r->file);
    std::fputc('\n', r->file);
    std::fflush(r->file);
}

std::string GAMEBattlePlanRecorder::formatTime(double seconds) {
    // Ticks are 1/60 s apart; the runner allows a millionth of slack, and this is finer.
    char s[48];
    // One tick comes out as 0.0166667, about 0.00000003 s late.
    std::snprintf(s, sizeof s, "%.7f", seconds);
    return s;
}

std::string GAMEBattlePlanRecorder::formatCoordinate(float v) {
    char s[48];
    // Nine significant digits bring any finite float back unchanged when read.
    std::snprintf(s, sizeof s, "%.9g", static_cast<double>(v));
    return s;
}
