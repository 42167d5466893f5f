/*
 * Registers desktop versions of host methods under the activity class, each lambda unpacking its
 * arguments and passing them to a private method, the presenter or the stage. Events take one
 * path, to lines appended to a text log. Scores take another, into a key-value store that is
 * opened at the first score call and shared by submitting and reading. Trouble with the log or the
 * store ends the operation early and nothing is reported back to the caller.
 */
#include "host/DesktopHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/Variant.h"

namespace bw {

namespace {
const char* kBoardOrderKey = "__boards";  // newline-separated ids in first-submission order
}

DesktopHost::DesktopHost() {
    const std::string cls = kActivityClass;
    // One body serves four methods, so each lambda keeps its own copy of the name. Reading a[0]
    // without a check relies on callStatic refusing arguments that do not fit the signature.
    for (const char* kind : {"startLevel", "finishLevel", "failLevel", "trackEvent"}) {
        std::string name = kind;
        addMethod(cls, name, "(Ljava/lang/String;)V", [this, name](const std::vector<HostValue>& a) {
            logEvent(name, std::get<std::string>(a[0]));
            return HostValue{};
        });
    }
    addMethod(cls, "comitLeaderBoardScoreById", "(Ljava/lang/String;I)V", [this](const std::vector<HostValue>& a) {
        submit(std::get<std::string>(a[0]), std::get<int>(a[1]));
        return HostValue{};
    });
    addMethod(cls, "showLeaderBoard", "()V", [this](const std::vector<HostValue>&) {
        if (m_presenter) m_presenter("");
        return HostValue{};
    });
    addMethod(cls, "showLeaderBoardById", "(Ljava/lang/String;)V", [this](const std::vector<HostValue>& a) {
        if (m_presenter) m_presenter(std::get<std::string>(a[0]));
        return HostValue{};
    });
    addMethod(cls, "exit", "()V", [](const std::vector<HostValue>&) {
        Stage::instance().requestQuit();
        return HostValue{};
    });
}

DesktopHost::~DesktopHost() = default;

void DesktopHost::logEvent(const std::string& kind, const std::string& name) {
    const std::string path = Files::current().statePath(kAnalyticsFile);
    if (path.empty()) return;
    // One short line per event, appended: events never rewrite what earlier runs recorded.
    std::string line = std::to_string(static_cast<long long>(std::time(nullptr))) + " " + kind + " ";
    // Line breaks become spaces and the name stops at 200 bytes, so an event stays one short line:
    // "a\nb" is logged as "a b".
    for (char c : name.substr(0, 200)) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += "\n";
    // Kept small: a full log becomes the one older file (replacing the one before) and a new one starts.
    struct stat st {};
    // The limit is 262144 bytes. At 262130 a 20-byte line would make 262150, so the log is moved
    // first; at 262100 it still fits.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<unsigned long long>(st.st_size) + line.size() > kMaxAnalyticsBytes) {
        const std::string older = path + ".1";
        if (::rename(path.c_str(), older.c_str()) != 0)
            BW_LOG_WARN("cannot move the full analytics log %s aside: %s", path.c_str(), std::strerror(errno));
    }
    // Non-blocking and checked: a FIFO or device in its place is left alone, never waited on.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    // Checked again on the opened descriptor, because the rename above may have failed and left a
    // full file. The event is then dropped instead of growing the log.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                    static_cast<unsigned long long>(st.st_size) + line.size() > kMaxAnalyticsBytes)) {
        ::close(fd);
        fd = -1;
        // Set after the close, which may change errno itself; the value picks the wording of the
        // warning below.
        errno = EINVAL;
    }
    if (fd < 0) {
        BW_LOG_WARN("cannot write analytics log %s: %s", path.c_str(),
                    errno == EINVAL ? "not a regular file, or full" : std::strerror(errno));
        return;
    }
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

KeyValueStore* DesktopHost::store() {
    if (!m_store) {
        std::string path = Files::current().writablePath(kLeaderboardFile);
        // Nothing is remembered here, so a later call tries the path again. Once the store object
        // exists it is kept, even if it did not open.
        if (path.empty()) return nullptr;
        m_store = std::make_unique<KeyValueStore>(path);
    }
    return m_store->isOpen() ? m_store.get() : nullptr;
}

void DesktopHost::submit(const std::string& boardId, int score) {
    KeyValueStore* kv = store();
    // Ids are kept in a newline-separated list, so one containing a newline would read back as two
    // boards.
    if (!kv || boardId.empty() || boardId.find('\n') != std::string::npos) return;
    std::string key = "board:" + boardId;
    bool known = kv->has(key);
    int best = leadingInt(kv->get(key, "0"));
    // With 40 stored, 35 and 40 stop here and 50 is written. A board's first score is stored even
    // when it is 0 or negative.
    if (known && score <= best) return;
    KeyValueStore::Pairs pairs{{key, std::to_string(score)}};
    if (!known) pairs.push_back({kBoardOrderKey, kv->get(kBoardOrderKey) + boardId + "\n"});
    kv->setMany(pairs);
}

int DesktopHost::bestScore(const std::string& boardId) {
    KeyValueStore* kv = store();
    return kv ? leadingInt(kv->get("board:" + boardId, "0")) : 0;
}

std::vector<DesktopHost::BoardEntry> DesktopHost::leaderboards() {
    std::vector<BoardEntry> out;
    KeyValueStore* kv = store();
    if (!kv) return out;
    std::string order = kv->get(kBoardOrderKey);
    size_t start = 0;
    // "a\nb\n" gives a, then b: start moves just past each newline and the loop ends when it
    // reaches the size. Titles stay empty here.
    while (start < order.size()) {
        size_t nl = order.find('\n', start);
        if (nl == std::string::npos) nl = order.size();
        std::string id = order.substr(start, nl - start);
        if (!id.empty()) out.push_back({id, bestScore(id)});
        start = nl + 1;
    }
    return out;
}

} // namespace bw
