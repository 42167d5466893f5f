// GAMEResManage: symbolic resource identifiers to concrete resources: image paths (and sprites
// made from them), localised texts, UI layout and effect animation file names. The values live in
// four per-language property-list tables with English as the fallback for any missing one (and
// for any entry a shorter table lacks). A fifth per-language file translates the texts written in
// layouts and in code, keyed by their English text (English needs none). It also registers the "selfFrozen" shader program that gives a slowed enemy its frozen look.
#pragma once

#include <string>
#include <vector>

#include "data/GAMEResKeys.h"
#include "data/GAME_RES_EFFECT_ID.h"
#include "data/GAME_RES_IMG_ID.h"
#include "data/GAME_RES_TXT_ID.h"
#include "data/GAME_RES_UI_ID.h"
#include "platform/Sprite.h"
#include "platform/Variant.h"

class GAMEResManage {
public:
    // Platform language identifiers of the nine rows of the language table.
    enum Language { English = 0, Chinese = 1, French = 2, German = 4, Spanish = 5, Russian = 7, Korean = 8,
                    Japanese = 9, Portuguese = 11 };
    static constexpr const char* kFrozenProgram = "selfFrozen";
    static constexpr const char* kFrozenShaderFile = "shaders/self.fsh";

    // With readTables false the tables stay empty until setLanguage, for a caller that picks the
    // language next (the game's start), so they are read once.
    static GAMEResManage* createInstance(bool readTables = true);
    static GAMEResManage* getInstance();
    static void deleteInstance();

    void setLanguage(int language);
    int language() const { return m_language; }

    std::string getResImgPath(GAME_RES_IMG_ID id) const;
    const bw::Variant& getResText(GAME_RES_TXT_ID id) const;
    const bw::Variant& getResUi(GAME_RES_UI_ID id) const;
    const bw::Variant& getResEffect(GAME_RES_EFFECT_ID id) const;
    const bw::Variant& getResText(const std::string& key) const;
    const bw::Variant& getResUi(const std::string& key) const;
    const bw::Variant& getResEffect(const std::string& key) const;

    // Sprites always come back (an empty one with a log line when the picture is missing).
    bw::TexturePtr getResTexture(GAME_RES_IMG_ID id) const;
    bw::Rc<bw::Sprite> getSprite(GAME_RES_IMG_ID id) const;
    bw::Rc<bw::Sprite> getSpriteByKey(const std::string& key) const;
    bw::Rc<bw::Sprite> getSprite(const std::string& fileName) const;
    bw::Rc<bw::Sprite> getSpriteBySpriteFrameName(const std::string& frameName) const;
    bw::SpriteFramePtr getSpriteFrameByName(const std::string& frameName) const;
    bw::Rc<bw::Sprite> getSprite(const bw::TexturePtr& texture) const;

    // Builds "selfFrozen" from "shaders/self.fsh" in the current graphics context; false when it
    // cannot (no context, no file, or the source does not build). Done at creation too.
    bool registerFrozenProgram() const;

    size_t tableSize(GAMEResKeys::Table table) const;

    // A layout's or the code's English text in the current language (itself when untranslated).
    std::string getLabel(const std::string& english) const;
    // A count in words, "%d" replaced by n. The translation is looked up under the English plural
    // (many) and may be a dictionary of forms ("one", "few", "many", "other") chosen by the
    // language's plural rule; untranslated, English takes one for 1 and many otherwise.
    std::string getLabelCount(const std::string& one, const std::string& many, long n) const;
    // The label translations of the current language (tests and the validator read them).
    const bw::VariantMap& labels() const { return m_labels; }

    // The language table: the four files of each row, first row (English) being the fallback.
    struct LanguageRow {
        int language;
        const char* images;
        const char* texts;
        const char* uis;
        const char* effects;
        const char* labels;  // null: no translations (English)
    };
    static const std::vector<LanguageRow>& languageTable();

private:
    explicit GAMEResManage(bool readTables = true);
    static bw::VariantList readTable(const char* file);
    static bw::VariantMap readLabels(const char* file);
    const bw::Variant& entry(const bw::VariantList& table, int id) const;

    int m_language = English;
    bw::VariantList m_images, m_texts, m_uis, m_effects;
    bw::VariantList m_englishTexts;  // entries a shorter translation lacks come from here
    bw::VariantMap m_labels;
    static GAMEResManage* _instance;
};
