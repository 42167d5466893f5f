/*
 * Turns sprite sheets into frames that can be looked up by name, keeping the frame map, the
 * per-sheet name lists and the set of sheets thinned by a purge in step. Single sheets and batches
 * meet in addParsedSheet, which refuses a bad listing before touching that state, then files each
 * valid frame through add. Nothing here locks the maps, so helper threads only parse text and the
 * calling thread does the filing.
 */
#include "platform/SpriteFrameStore.h"

#include "platform/Files.h"
#include "platform/BrowserStorage.h"
#include "platform/Log.h"
#include "platform/PlistFields.h"
#include "platform/SpriteSheetListing.h"
#include "platform/TextureStore.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdlib>

namespace bw {

namespace pf = plistfields;

namespace {

bool readText(const std::string& path, std::string& out) {
    std::optional<std::string> text = Files::readRegularFile(path);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// Keeps the slash when cutting, so "ui/menu.plist" with "menu.png" gives "ui/menu.png". A sheet
// name without a slash gives the file name alone.
std::string siblingName(const std::string& sheetName, const std::string& file) {
    size_t slash = sheetName.find_last_of('/');
    return slash == std::string::npos ? file : sheetName.substr(0, slash + 1) + file;
}

} // namespace

bool SpriteFrameStore::addSheet(const std::string& sheetName) { return addSheet(sheetName, nullptr); }

bool SpriteFrameStore::addSheet(const std::string& sheetName, TexturePtr page) {
    // A sheet thinned by a purge may still be in m_sheets with its surviving frames, so hasSheet
    // alone would skip it and the dropped frames would stay missing.
    if (hasSheet(sheetName) && !m_purgedFrom.count(sheetName)) return true;
    std::string path = m_textures.resolve(sheetName);
    std::string xml;
    if (path.empty() || !readText(path, xml)) {
        BW_LOG_ERROR("sprite sheet: cannot find \"%s\"", sheetName.c_str());
        return false;
    }
    return addSheetData(sheetName, xml, std::move(page));
}

std::string SpriteFrameStore::pageNameOf(const std::string& sheetName) const {
    std::string path = m_textures.resolve(sheetName);
    std::string xml;
    if (path.empty() || !readText(path, xml)) {
        BW_LOG_ERROR("sprite sheet: cannot find \"%s\"", sheetName.c_str());
        return {};
    }
    std::optional<SpriteSheetListing> listing = SpriteSheetListing::read(xml);
    std::string pageFile = listing ? listing->textureFileName : std::string();
    if (pageFile.empty()) {
        BW_LOG_ERROR("sprite sheet \"%s\": no textureFileName", sheetName.c_str());
        return {};
    }
    return siblingName(sheetName, pageFile);
}

bool SpriteFrameStore::addSheets(const std::vector<std::string>& sheetNames) {
    struct Work {
        std::string name, path;
        bool read = false;
        std::optional<SpriteSheetListing> listing;
    };
    std::vector<Work> work;
    for (const std::string& name : sheetNames) {
        if (hasSheet(name) && !m_purgedFrom.count(name)) continue;
        work.push_back({name, m_textures.resolve(name)});
    }
    // Sheets in the plain form are read here at once: their scan is quicker than starting a thread
    // (and than waiting for one on a busy machine). Any other goes through the property-list
    // reader, which touches nothing of the store, on a few threads.
    std::vector<std::pair<size_t, std::string>> general;
    for (size_t i = 0; i < work.size(); ++i) {
        std::string xml;
        work[i].read = !work[i].path.empty() && readText(work[i].path, xml);
        if (!work[i].read) continue;
        work[i].listing = SpriteSheetListing::scanPlain(xml);
        if (!work[i].listing) general.emplace_back(i, std::move(xml));
    }
    std::atomic<size_t> next{0};
    // Each thread claims the next index from the shared counter, so no two parse the same sheet.
    // They write to different elements of work, and neither vector changes size while they run, so
    // no lock is needed.
    auto parse = [&] {
        for (size_t k = next++; k < general.size(); k = next++)
            work[general[k].first].listing = SpriteSheetListing::read(general[k].second);
    };
    // The calling thread counts as one: six sheets on eight cores give min(6, 4) = 4, so three
    // helpers start. The clamp also covers hardware_concurrency returning 0 for unknown.
    const size_t threads = BrowserStorage::hasThreads
                               ? std::min<size_t>(general.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4))
                               : 1;
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(parse);
    parse();
    // The helpers use this function's locals and fill the listings read below, so they must finish
    // first.
    for (std::thread& t : helpers) t.join();
    bool allGood = true;
    for (Work& w : work) {
        if (!w.read) {
            BW_LOG_ERROR("sprite sheet: cannot find \"%s\"", w.name.c_str());
            allGood = false;
            continue;
        }
        // The call stands left of && so that a sheet is still filed after an earlier one has
        // failed.
        allGood = addParsedSheet(w.name, w.listing, nullptr) && allGood;
    }
    return allGood;
}

bool SpriteFrameStore::addSheetData(const std::string& sheetName, const std::string& xml, TexturePtr page) {
    return addParsedSheet(sheetName, SpriteSheetListing::read(xml), std::move(page));
}

bool SpriteFrameStore::addParsedSheet(const std::string& sheetName, const std::optional<SpriteSheetListing>& listing,
                                      TexturePtr page) {
    if (!listing) {
        BW_LOG_ERROR("sprite sheet \"%s\": not a property list with a \"frames\" dictionary", sheetName.c_str());
        return false;
    }
    int format = int(listing->format);
    if (format != 2) {
        BW_LOG_ERROR("sprite sheet \"%s\": format %d is not supported (only 2)", sheetName.c_str(), format);
        return false;
    }
    // A page from the caller wins over the listing's own. Loading comes before m_sheets is
    // touched, so a sheet without a page does not count as added.
    if (!page) {
        const std::string& pageFile = listing->textureFileName;
        if (pageFile.empty()) {
            BW_LOG_ERROR("sprite sheet \"%s\": no textureFileName", sheetName.c_str());
            return false;
        }
        page = m_textures.load(siblingName(sheetName, pageFile));
        if (!page) {
            BW_LOG_ERROR("sprite sheet \"%s\": page \"%s\" does not load", sheetName.c_str(), pageFile.c_str());
            return false;
        }
    }
    const Size pageSize = page->contentSize();

    bool allGood = true;
    m_sheets[sheetName]; // a sheet of zero frames still counts as added
    // Reached only with a page in hand, so a failed reread keeps the purge mark and the next
    // addSheet tries again.
    m_purgedFrom.erase(sheetName);
    for (const SpriteSheetListing::Frame& entry : listing->frames) {
        const std::string& name = entry.name;
        Rect rect;
        Vec2 offset;
        Size source;
        const bool rotated = entry.rotated;
        if (!entry.isDict || !pf::parseRect(entry.frame, rect)) {
            BW_LOG_ERROR("sprite sheet \"%s\": frame \"%s\" has no valid \"frame\" rectangle", sheetName.c_str(),
                         name.c_str());
            allGood = false;
            continue;
        }
        // The rectangle as stored in the page is turned when rotated.
        const float pw = rotated ? rect.size.height : rect.size.width;
        const float ph = rotated ? rect.size.width : rect.size.height;
        // The far edges use the turned size. A 20 x 50 frame at x 100 ends at 120 and fits a page
        // 128 wide, but stored rotated it ends at 150 and is refused.
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width <= 0 || rect.size.height <= 0 ||
            rect.origin.x + pw > pageSize.width || rect.origin.y + ph > pageSize.height) {
            BW_LOG_ERROR("sprite sheet \"%s\": frame \"%s\" lies outside its %g x %g page", sheetName.c_str(),
                         name.c_str(), pageSize.width, pageSize.height);
            allGood = false;
            continue;
        }
        // An offset that does not parse does not refuse the frame, and a source size that does not
        // parse falls back to the frame's own unturned size.
        pf::parseVec2(entry.offset, offset);
        if (!pf::parseSize(entry.sourceSize, source)) source = rect.size;
        add(name, SpriteFrame::create(page, rect, rotated, offset, source), sheetName);
    }
    return allGood;
}

uint64_t SpriteFrameStore::freshGeneration() {
    // One counter serves all stores, so two stores do not share a number. Relaxed order is enough
    // because only uniqueness matters here.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void SpriteFrameStore::add(const std::string& name, SpriteFramePtr frame, const std::string& sheetName) {
    if (!frame) return;
    m_generation = freshGeneration();
    auto existing = m_frames.find(name);
    // A frame in the store is on its sheet's list, so only a newcomer to the sheet joins it
    // (no search of the list: a large sheet would cost its frame count squared).
    const bool listed = existing != m_frames.end() && existing->second.sheet == sheetName;
    // The last sheet to supply a name owns it. If "coin" moves from sheet A to sheet B, it must
    // leave A's list, or A would never look empty to purgeUnused.
    if (existing != m_frames.end() && !existing->second.sheet.empty() && existing->second.sheet != sheetName) {
        auto& list = m_sheets[existing->second.sheet];
        std::erase(list, name);
    }
    m_frames[name] = {std::move(frame), sheetName};
    if (!sheetName.empty() && !listed) m_sheets[sheetName].push_back(name);
}

SpriteFramePtr SpriteFrameStore::find(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.frame;
}

bool SpriteFrameStore::remove(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return false;
    // The list is updated first because the erase below invalidates the iterator. No purge mark is
    // added, so a removal by itself does not make addSheet read the sheet again.
    if (!it->second.sheet.empty()) std::erase(m_sheets[it->second.sheet], name);
    m_frames.erase(it);
    m_generation = freshGeneration();
    return true;
}

size_t SpriteFrameStore::removeSheet(const std::string& sheetName) {
    auto sheet = m_sheets.find(sheetName);
    if (sheet == m_sheets.end()) return 0;
    size_t n = 0;
    for (const std::string& name : sheet->second) {
        auto it = m_frames.find(name);
        if (it != m_frames.end() && it->second.sheet == sheetName) {
            m_frames.erase(it);
            ++n;
        }
    }
    m_sheets.erase(sheet);
    m_purgedFrom.erase(sheetName);
    if (n > 0) m_generation = freshGeneration();
    return n;
}

size_t SpriteFrameStore::purgeUnused() {
    size_t n = 0;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the store's own reference; a frame also held elsewhere has at least 2
        // and stays. Frames added without a sheet are dropped too.
        if (it->second.frame->refCount() == 1) {
            if (!it->second.sheet.empty()) {
                std::erase(m_sheets[it->second.sheet], it->first);
                m_purgedFrom.insert(it->second.sheet);
            }
            it = m_frames.erase(it);
            ++n;
            m_generation = freshGeneration();
        } else {
            ++it;
        }
    }
    // Emptied sheets leave the store, so hasSheet turns false and addSheet reads them afresh
    // without a mark. Sheets that had no frames to begin with go as well.
    for (auto it = m_sheets.begin(); it != m_sheets.end();) {
        if (!it->second.empty()) {
            ++it;
            continue;
        }
        m_purgedFrom.erase(it->first);
        it = m_sheets.erase(it);
    }
    return n;
}

} // namespace bw
