#include "app/GAMEUtility.h"

#include <sys/time.h>

#include <cstdlib>

#include "map/MapTextParser.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"

bw::Node* GAMEUtility::seekNodeByName(bw::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (const auto& child : root->children()) {
        if (bw::Node* found = seekNodeByName(child.get(), name)) return found;
    }
    return nullptr;
}

int GAMEUtility::getTimeSecondsNow() {
    struct timeval tv;
    if (gettimeofday(&tv, nullptr) != 0) {
        BW_LOG_ERROR("error in gettimeofday");
        return 0;
    }
    return static_cast<int>(tv.tv_sec);
}

int GAMEUtility::RandomInt(int low, int high) {
    if (high < low) return low;
    long value = lrand48();
    // Wide arithmetic: the span of the whole int range does not fit in an int.
    long long span = static_cast<long long>(high) - low + 1;
    return static_cast<int>(low + value % span);
}

void GAMEUtility::seedRandom(long seed) { srand48(seed); }

void GAMEUtility::setBit(int& value, unsigned bit, bool on) {
    if (bit > 31) return;
    unsigned mask = 1u << bit;
    unsigned v = static_cast<unsigned>(value);
    v = on ? (v | mask) : (v & ~mask);
    value = static_cast<int>(v);
}

int GAMEUtility::getBit(int value, unsigned bit) {
    if (bit > 31) return 0;
    return static_cast<int>((static_cast<unsigned>(value) >> bit) & 1u);
}

int GAMEUtility::compereToToday(int t) { return compereToDay(t, std::time(nullptr)); }

int GAMEUtility::compereToDay(int t, std::time_t now) {
    std::time_t then = t;
    std::tm a{}, b{};
    localtime_r(&then, &a);
    localtime_r(&now, &b);
    if (a.tm_year == b.tm_year) return std::abs(a.tm_yday - b.tm_yday);
    if (a.tm_year > b.tm_year) return (a.tm_year - b.tm_year - 1) * 365 + a.tm_yday + 365 - b.tm_yday;
    return (b.tm_year - a.tm_year - 1) * 365 + b.tm_yday + 365 - a.tm_yday;
}

bw::Vec3 GAMEUtility::Vec3FromString(const std::string& text) { return MapTextParser::vec3FromString(text); }

bw::Rc<bw::Node> GAMEUtility::runCommonActionTimeLine(const std::string& file, bool loop, bw::ActionRunner* runner) {
    // The runner is handed to the loader so every node of the effect, embedded layouts included,
    // runs its actions on it from the start.
    bw::Rc<bw::UiLayout> node = bw::LayoutLoader::shared().load(file, runner);
    if (!node) return nullptr;
    bw::Timeline* timeline = node->runTimeline();
    if (!timeline) {
        BW_LOG_WARN("layout \"%s\" has no timeline to run", file.c_str());
        return node;
    }
    timeline->play(0, loop);
    if (!loop) {
        // The runner keeps the node alive while its timeline runs, so the pointer is good here.
        bw::Node* raw = node.get();
        timeline->setLastFrameCallback([raw] { raw->removeFromParent(true); });
    }
    return node;
}
