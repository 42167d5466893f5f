// LayoutLoader: builds node trees from layout files (docs/layout-format.md). Reads a file by
// name through a reader (bw::Files by default), parses it once (documents are cached by name),
// adds the sprite sheets it lists to the frame store, then builds the elements: widgets from
// src/platform/ui/, sprites and particle systems, and embedded layouts with their timelines.
// Needs an installed GraphicsContext for pictures and fonts (a tool can install a null one and
// build any layout offscreen). A missing or malformed file logs one line and gives null.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/LayoutDocument.h"
#include "platform/ui/UiLayout.h"

namespace bw {

class ActionRunner;
class Scheduler;

class LayoutLoader {
public:
    // The text of a file by name, or nothing when it cannot be read.
    using Reader = std::function<std::optional<std::string>(const std::string& name)>;
    // Layouts embedded in layouts deeper than this are left out (and cycles are refused).
    static constexpr int kMaxEmbedDepth = 8;

    // Without a reader, files are read through bw::Files::current().
    explicit LayoutLoader(Reader reader = {});

    // The loader the game uses (reads through bw::Files, shares one document cache).
    static LayoutLoader& shared();

    // Loads and builds a layout; null (logged) when the file is missing or malformed. With a
    // runner (and a scheduler), every node built, embedded layouts and their timelines too, runs
    // its actions (and timers) there: battle effects pass the game clock's.
    Rc<UiLayout> load(const std::string& fileName, ActionRunner* runner = nullptr, Scheduler* scheduler = nullptr);
    // Builds from text already in memory (the name is used in log lines and for the cache).
    Rc<UiLayout> loadFromText(const std::string& json, const std::string& fileName);
    // Decodes every picture a layout shows (its sheets' pages and image files, embedded layouts'
    // too) on the texture store's workers, so a later load() builds without decoding on the frame
    // thread. done runs on the frame thread (in a texture-store pump, or at once when there is
    // nothing to decode) with the number of pictures that did not load. A file that does not
    // parse counts as one failure.
    void prefetch(const std::string& fileName, std::function<void(int failed)> done);
    // The picture files prefetch() would decode, resolved names in first-use order; with
    // loadedSheets, also the pages of sheets the frame store has already (to hold them).
    std::vector<std::string> pictureFiles(const std::string& fileName, bool loadedSheets = false);
    // The parsed document of a file (cached); null (logged) when missing or malformed.
    std::shared_ptr<const LayoutDocument> document(const std::string& fileName);
    // Builds a tree from a parsed document.
    Rc<UiLayout> build(const LayoutDocument& doc);

    void clearCache() { m_cache.clear(); }

    // Every loader passes the texts of Text elements and button titles through this (the game
    // puts them into the player's language); none installed: the file's text as it is.
    using TextTranslator = std::function<std::string(const std::string& text)>;
    static void setTextTranslator(TextTranslator translator);
    static std::string translate(const std::string& text);

private:
    Rc<UiLayout> buildDocument(const LayoutDocument& doc, std::vector<std::string>& chain);
    Rc<Node> buildElement(const LayoutElementDef& def, UiLayout& owner, std::vector<std::string>& chain);
    Rc<Node> buildEmbedded(const LayoutElementDef& def, std::vector<std::string>& chain);
    void applyCommon(Node& node, const LayoutElementDef& def);
    void bindClock(Node& node) const;
    void addSheets(const LayoutDocument& doc);
    void collectPictures(const LayoutDocument& doc, std::vector<std::string>& chain, std::vector<std::string>& out,
                         bool loadedSheets);

    Reader m_reader;
    ActionRunner* m_runner = nullptr;  // for the load in progress
    Scheduler* m_scheduler = nullptr;
    std::map<std::string, std::shared_ptr<const LayoutDocument>> m_cache;
};

} // namespace bw
