// SpriteFrameStore: the sprite-frame cache. Reads sprite sheets (XML property lists, format
// in docs/sprite-sheet-format.md) through SpriteSheetListing, loads their page through the texture
// store, and keeps frames by name and by sheet. Frame-thread only.
#pragma once

#include "platform/SpriteFrame.h"
#include "platform/SpriteSheetListing.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace bw {

class TextureStore;

class SpriteFrameStore {
public:
    explicit SpriteFrameStore(TextureStore& textures) : m_textures(textures) {}

    // Adds every frame of a sheet; the page is "textureFileName" beside the sheet. A sheet
    // already added is not read again, unless a purge has dropped some of its frames. False with a log line when the sheet or its page is
    // missing or malformed (frames that parse are still added).
    bool addSheet(const std::string& sheetName);
    // Same, with a page the caller supplies.
    bool addSheet(const std::string& sheetName, TexturePtr page);
    // The name of a sheet's page picture ("textureFileName" beside the sheet), read without
    // loading it; "" with a log line when the sheet is missing or names none.
    std::string pageNameOf(const std::string& sheetName) const;
    // Parses sheet text already in memory (the sheet's name groups its frames).
    bool addSheetData(const std::string& sheetName, const std::string& xml, TexturePtr page);
    // addSheet for each, the frames filed in the order given: the same frames and log lines.
    // Sheets only the plist reader reads are parsed on a few threads at once.
    bool addSheets(const std::vector<std::string>& sheetNames);

    void add(const std::string& name, SpriteFramePtr frame, const std::string& sheetName = {});
    SpriteFramePtr find(const std::string& name) const;
    bool remove(const std::string& name);
    // Removes the frames a sheet added; returns how many.
    size_t removeSheet(const std::string& sheetName);
    bool hasSheet(const std::string& sheetName) const { return m_sheets.count(sheetName) != 0; }
    // Drops frames nothing outside the store holds; returns how many.
    size_t purgeUnused();
    size_t size() const { return m_frames.size(); }
    // Changes whenever a frame is added or removed, and differs from every other store's: a
    // frame looked up while it stays the same is still the store's frame of that name.
    uint64_t generation() const { return m_generation; }

private:
    bool addParsedSheet(const std::string& sheetName, const std::optional<SpriteSheetListing>& listing, TexturePtr page);

    struct Entry {
        SpriteFramePtr frame;
        std::string sheet;
    };
    TextureStore& m_textures;
    std::map<std::string, Entry> m_frames;
    std::map<std::string, std::vector<std::string>> m_sheets;
    static uint64_t freshGeneration();
    uint64_t m_generation = freshGeneration();
    std::set<std::string> m_purgedFrom;  // sheets that lost frames to a purge: read again on the next add
};

} // namespace bw
