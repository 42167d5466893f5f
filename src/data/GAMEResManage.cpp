/*
 * Turns resource ids and key names into image paths, sprites, texts, layout names and effect names
 * for one current language. setLanguage loads the tables that the id getters read; a key name is
 * first turned into an index by GAMEResKeys, and entry checks the index against the table. A table
 * that comes back empty is replaced by its English one, and texts past the end of a shorter
 * translation come from a separate English list. Labels are looked up by their English wording
 * instead, and the constructor hooks that lookup into the layout loader.
 */
#include "data/GAMEResManage.h"

#include "data/GAMELanguage.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/Plist.h"
#include "platform/ui/LayoutLoader.h"

namespace {
// Getters return references, so the null answer has to be an object that outlives the call.
const bw::Variant kNull;
}

GAMEResManage* GAMEResManage::_instance = nullptr;

// readTables counts only for the call that creates the instance; later calls return the existing
// one unchanged. getInstance creates it with the English tables read, so a caller wanting to skip
// that must come here first.
GAMEResManage* GAMEResManage::createInstance(bool readTables) {
    if (!_instance) _instance = new GAMEResManage(readTables);
    return _instance;
}

GAMEResManage* GAMEResManage::getInstance() {
    if (!_instance) _instance = new GAMEResManage();
    return _instance;
}

void GAMEResManage::deleteInstance() {
    // The translator set by the constructor captures this, so it is removed before the object it
    // points to is deleted.
    if (_instance) bw::LayoutLoader::setTextTranslator({});
    delete _instance;
    _instance = nullptr;
}

const std::vector<GAMEResManage::LanguageRow>& GAMEResManage::languageTable() {
    static const std::vector<LanguageRow> rows = {
        {English, "xml/images.xml", "xml/text.xml", "xml/ui.xml", "xml/effect.xml", nullptr},
        {Chinese, "xml/images_zh.xml", "xml/text_zh.xml", "xml/ui_zh.xml", "xml/effect_zh.xml", "xml/labels_zh.xml"},
        {Russian, "xml/images_ru.xml", "xml/text_ru.xml", "xml/ui_ru.xml", "xml/effect_ru.xml", "xml/labels_ru.xml"},
        {Spanish, "xml/images_es.xml", "xml/text_es.xml", "xml/ui_es.xml", "xml/effect_es.xml", "xml/labels_es.xml"},
        {Portuguese, "xml/images_pt.xml", "xml/text_pt.xml", "xml/ui_pt.xml", "xml/effect_pt.xml", "xml/labels_pt.xml"},
        {German, "xml/images_de.xml", "xml/text_de.xml", "xml/ui_de.xml", "xml/effect_de.xml", "xml/labels_de.xml"},
        {French, "xml/images_fr.xml", "xml/text_fr.xml", "xml/ui_fr.xml", "xml/effect_fr.xml", "xml/labels_fr.xml"},
        {Japanese, "xml/images_ja.xml", "xml/text_ja.xml", "xml/ui_ja.xml", "xml/effect_ja.xml", "xml/labels_ja.xml"},
        {Korean, "xml/images_ko.xml", "xml/text_ko.xml", "xml/ui_ko.xml", "xml/effect_ko.xml", "xml/labels_ko.xml"},
    };
    return rows;
}

GAMEResManage::GAMEResManage(bool readTables) {
    if (readTables) setLanguage(English);
    // A false result does not stop construction: the tables work without a graphics context, and
    // registerFrozenProgram can be called again once there is one.
    registerFrozenProgram();
    // getLabel reads m_labels at each call, so this one hook also serves languages set later.
    bw::LayoutLoader::setTextTranslator([this](const std::string& text) { return getLabel(text); });
}

bool GAMEResManage::registerFrozenProgram() const {
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    if (!g) return false;
    auto source = bw::Files::current().readText(kFrozenShaderFile);
    if (!source) {
        BW_LOG_WARN("frozen shader %s not found", kFrozenShaderFile);
        return false;
    }
    return g->renderer().addProgram(kFrozenProgram, *source) != nullptr;
}

bw::TexturePtr GAMEResManage::getResTexture(GAME_RES_IMG_ID id) const {
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    std::string path = getResImgPath(id);
    if (!g || path.empty()) return nullptr;
    return g->texture(path);
}

namespace {
// Without a graphics context the answer is false even for an existing file, so the callers return
// an empty sprite instead of loading a picture.
bool hasFile(const std::string& name) { return !name.empty() && bw::GraphicsContext::current() && bw::Files::current().exists(name); }
} // namespace

bw::Rc<bw::Sprite> GAMEResManage::getSprite(GAME_RES_IMG_ID id) const {
    std::string path = getResImgPath(id);
    if (!hasFile(path)) {
        BW_LOG_WARN("can not create sprite! resID = %d", static_cast<int>(id));
        return bw::Sprite::create();
    }
    return bw::Sprite::createWithFile(path);
}

bw::Rc<bw::Sprite> GAMEResManage::getSpriteByKey(const std::string& key) const {
    int id = GAMEResKeys::find(GAMEResKeys::Table::Image, key);
    if (id < 0) {
        BW_LOG_WARN("can not find image keyName = %s", key.c_str());
        return bw::Sprite::create();
    }
    return getSprite(static_cast<GAME_RES_IMG_ID>(id));
}

bw::Rc<bw::Sprite> GAMEResManage::getSprite(const std::string& fileName) const {
    if (!hasFile(fileName)) {
        BW_LOG_WARN("can not create sprite! fileName = %s", fileName.c_str());
        return bw::Sprite::create();
    }
    return bw::Sprite::createWithFile(fileName);
}

bw::SpriteFramePtr GAMEResManage::getSpriteFrameByName(const std::string& frameName) const {
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    return g ? g->frames().find(frameName) : nullptr;
}

bw::Rc<bw::Sprite> GAMEResManage::getSpriteBySpriteFrameName(const std::string& frameName) const {
    bw::SpriteFramePtr frame = getSpriteFrameByName(frameName);
    if (!frame) {
        BW_LOG_WARN("can not create sprite! frameName = %s", frameName.c_str());
        return bw::Sprite::create();
    }
    return bw::Sprite::createWithFrame(frame);
}

bw::Rc<bw::Sprite> GAMEResManage::getSprite(const bw::TexturePtr& texture) const {
    if (!texture) {
        BW_LOG_WARN("can not create sprite! Texture2D = %d", 0);
        return bw::Sprite::create();
    }
    return bw::Sprite::createWithTexture(texture);
}

// A missing file gives an empty list without a log line, while a file of the wrong kind is logged.
// Either way setLanguage sees an empty table and reads the English one.
bw::VariantList GAMEResManage::readTable(const char* file) {
    if (!bw::Files::current().exists(file)) return {};
    auto value = bw::Plist::readFile(bw::Files::current(), file);
    if (!value || value->type() != bw::Variant::Type::List) {
        BW_LOG_WARN("resource table %s is not an array property list", file);
        return {};
    }
    return value->asList();
}

// Replaces all tables at once. Getters return references into these lists, so none may be kept
// across a call. An id without a row, such as 3, matches nothing and ends with the English tables,
// though language() still answers 3.
void GAMEResManage::setLanguage(int language) {
    m_language = language;
    m_images.clear();
    m_texts.clear();
    m_uis.clear();
    m_effects.clear();
    m_labels.clear();
    for (const auto& row : languageTable()) {
        if (row.language != language) continue;
        m_images = readTable(row.images);
        m_texts = readTable(row.texts);
        m_uis = readTable(row.uis);
        m_effects = readTable(row.effects);
        if (row.labels) m_labels = readLabels(row.labels);
    }
    const LanguageRow& fallback = languageTable().front();
    // The fallback works table by table: if only the French layout table is missing, texts and
    // images stay French while layouts come from the English file.
    if (m_images.empty()) m_images = readTable(fallback.images);
    if (m_texts.empty()) m_texts = readTable(fallback.texts);
    if (m_uis.empty()) m_uis = readTable(fallback.uis);
    if (m_effects.empty()) m_effects = readTable(fallback.effects);
    // Kept for getResText only; with English itself m_texts already comes from this file, so the
    // list stays empty.
    m_englishTexts = language == fallback.language ? bw::VariantList() : readTable(fallback.texts);
}

bw::VariantMap GAMEResManage::readLabels(const char* file) {
    if (!bw::Files::current().exists(file)) return {};
    auto value = bw::Plist::readFile(bw::Files::current(), file);
    if (!value || value->type() != bw::Variant::Type::Map) {
        BW_LOG_WARN("label table %s is not a dictionary property list", file);
        return {};
    }
    return value->asMap();
}

// A label may also be a dictionary of plural forms; that has no single text, so the English one is
// returned and getLabelCount is the method to use.
std::string GAMEResManage::getLabel(const std::string& english) const {
    auto it = m_labels.find(english);
    if (it == m_labels.end() || it->second.type() != bw::Variant::Type::String) return english;
    return it->second.asString();
}

// For n = 22 in Russian, a dictionary stored under many gives its "few" form, and "%d" becomes
// "22". A plain string serves every count, and a dictionary with neither the wanted form nor
// "other" leaves the English text chosen at the start.
std::string GAMEResManage::getLabelCount(const std::string& one, const std::string& many, long n) const {
    std::string text = n == 1 ? one : many;
    auto it = m_labels.find(many);
    if (it != m_labels.end()) {
        if (it->second.type() == bw::Variant::Type::String) {
            text = it->second.asString();
        } else if (it->second.type() == bw::Variant::Type::Map) {
            const bw::VariantMap& forms = it->second.asMap();
            const GAMELanguage::Info* info = GAMELanguage::byPlatformId(m_language);
            auto form = forms.find(GAMELanguage::pluralCategory(info ? info->code : "en", n));
            if (form == forms.end()) form = forms.find("other");
            if (form != forms.end()) text = form->second.asString();
        }
    }
    // Only the first "%d" is replaced, as plain text rather than by printf, so other percent signs
    // in a translation stay as written.
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

const bw::Variant& GAMEResManage::entry(const bw::VariantList& table, int id) const {
    // A table shorter than its key list (a damaged file) answers null rather than reading past it.
    if (id < 0 || static_cast<size_t>(id) >= table.size()) return kNull;
    return table[static_cast<size_t>(id)];
}

std::string GAMEResManage::getResImgPath(GAME_RES_IMG_ID id) const { return entry(m_images, id).asString(); }

// With 100 translated texts and id 120, the English list answers; an id past that list too, or a
// negative one, gives null through entry.
const bw::Variant& GAMEResManage::getResText(GAME_RES_TXT_ID id) const {
    if (id >= 0 && static_cast<size_t>(id) >= m_texts.size()) return entry(m_englishTexts, id);
    return entry(m_texts, id);
}
const bw::Variant& GAMEResManage::getResUi(GAME_RES_UI_ID id) const { return entry(m_uis, id); }
const bw::Variant& GAMEResManage::getResEffect(GAME_RES_EFFECT_ID id) const { return entry(m_effects, id); }

const bw::Variant& GAMEResManage::getResText(const std::string& key) const {
    int id = GAMEResKeys::find(GAMEResKeys::Table::Text, key);
    if (id < 0) {
        BW_LOG_WARN("can not find text keyName = %s", key.c_str());
        return kNull;
    }
    return getResText(static_cast<GAME_RES_TXT_ID>(id));
}

// Unlike the text lookup, an unknown key gives null here and in getResEffect without a log line.
const bw::Variant& GAMEResManage::getResUi(const std::string& key) const {
    int id = GAMEResKeys::find(GAMEResKeys::Table::Ui, key);
    return id < 0 ? kNull : entry(m_uis, id);
}

const bw::Variant& GAMEResManage::getResEffect(const std::string& key) const {
    int id = GAMEResKeys::find(GAMEResKeys::Table::Effect, key);
    return id < 0 ? kNull : entry(m_effects, id);
}

// Counts what is loaded now, so a table that fell back to English reports the English size.
size_t GAMEResManage::tableSize(GAMEResKeys::Table table) const {
    switch (table) {
    case GAMEResKeys::Table::Image: return m_images.size();
    case GAMEResKeys::Table::Text: return m_texts.size();
    case GAMEResKeys::Table::Ui: return m_uis.size();
    case GAMEResKeys::Table::Effect: return m_effects.size();
    }
    return 0;
}
