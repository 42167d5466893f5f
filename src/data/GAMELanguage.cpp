/*
 * Settles the session's language and passes its platform id to GAMEResManage, which holds the
 * language in force. At start the candidates are tried in turn: the code kept in g_commandLine,
 * the choice read through GAMESaveManage, then the desktop locale, with an empty string meaning
 * that a step has no answer. Codes are checked against one list, and apply turns an unlisted one
 * into English. The plural rules at the end give the form names that GAMEResManage looks up in its
 * label dictionaries.
 */
#include "data/GAMELanguage.h"

#include "data/GAMEResManage.h"
#include "data/GAMESaveManage.h"
#include "platform/Log.h"

#include <cstdlib>

namespace {
std::string g_commandLine;

std::string env(const GAMELanguage::Getenv& getenv, const char* name) {
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
}
} // namespace

// byCode and byPlatformId hand out pointers into this static list, so they stay valid for the
// session. English must stay first because apply falls back to front().
const std::vector<GAMELanguage::Info>& GAMELanguage::all() {
    static const std::vector<Info> list = {
        {"en", GAMEResManage::English, "English"},
        {"zh", GAMEResManage::Chinese, "简体中文"},
        {"fr", GAMEResManage::French, "Français"},
        {"de", GAMEResManage::German, "Deutsch"},
        {"es", GAMEResManage::Spanish, "Español"},
        {"ru", GAMEResManage::Russian, "Русский"},
        {"ja", GAMEResManage::Japanese, "日本語"},
        {"pt", GAMEResManage::Portuguese, "Português"},
    };
    return list;
}

const GAMELanguage::Info* GAMELanguage::byCode(const std::string& code) {
    for (const Info& i : all())
        if (code == i.code) return &i;
    return nullptr;
}

const GAMELanguage::Info* GAMELanguage::byPlatformId(int id) {
    for (const Info& i : all())
        if (i.platformId == id) return &i;
    return nullptr;
}

std::string GAMELanguage::fromLocaleName(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string lang = locale.substr(0, locale.find_first_of("_.@-"));
    for (char& c : lang)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return byCode(lang) ? lang : std::string();
}

std::string GAMELanguage::fromLocale(const Getenv& getenv) {
    // The locale in force is the first set of LC_ALL, LC_MESSAGES, LANG. As in gettext, LANGUAGE
    // (a colon-separated list of preferences) is consulted first, but not under the "C" locale.
    std::string locale = env(getenv, "LC_ALL");
    if (locale.empty()) locale = env(getenv, "LC_MESSAGES");
    if (locale.empty()) locale = env(getenv, "LANG");
    // The prefix test also catches names such as "C.UTF-8", which skip LANGUAGE and give no
    // language.
    const bool plainC = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    if (!plainC) {
        const std::string list = env(getenv, "LANGUAGE");
        size_t start = 0;
        // For "xx:pt_BR:de" the first pass yields "" and the second "pt", which is returned; an
        // empty list makes one pass and falls through to the locale.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string code = fromLocaleName(list.substr(start, end - start));
            if (!code.empty()) return code;
            start = end + 1;
        }
    }
    return plainC ? std::string() : fromLocaleName(locale);
}

bool GAMELanguage::setCommandLineCode(const std::string& code) {
    if (!code.empty() && !byCode(code)) return false;
    g_commandLine = code;
    return true;
}

const std::string& GAMELanguage::commandLineCode() { return g_commandLine; }

std::string GAMELanguage::storedChoice() {
    std::string code = GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_LANGUAGE, bw::Variant(std::string()), true).asString();
    if (!code.empty() && !byCode(code)) {
        BW_LOG_WARN("language: the stored choice \"%s\" is not a language of the game; following the desktop", code.c_str());
        return {};
    }
    return code;
}

// A code that is not in the list is stored as "", which storedChoice reads back as following the
// desktop.
void GAMELanguage::storeChoice(const std::string& code) {
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_LANGUAGE, bw::Variant(byCode(code) ? code : std::string()), true);
}

std::string GAMELanguage::apply(const std::string& code) {
    const Info* info = byCode(code);
    if (!info) info = &all().front();
    GAMEResManage::getInstance()->setLanguage(info->platformId);
    return info->code;
}

void GAMELanguage::applyAtStart() {
    std::string code = g_commandLine;
    if (code.empty()) code = storedChoice();
    if (code.empty()) code = fromLocale([](const char* name) { return std::getenv(name); });
    // apply runs as an argument of this log call, so dropping the line would leave the language
    // unset.
    BW_LOG_INFO("language: %s", apply(code).c_str());
}

// Korean has a table row in GAMEResManage but no entry in all(), so it is reported as "en".
std::string GAMELanguage::current() {
    const Info* info = byPlatformId(GAMEResManage::getInstance()->language());
    return info ? info->code : "en";
}

const char* GAMELanguage::pluralCategory(const std::string& code, long n) {
    if (n < 0) n = -n;
    if (code == "zh" || code == "ja") return "other";
    if (code == "ru") {
        // For Russian 21 is "one", 22 "few" and 25 "many", while 11 to 14 are "many": 12 has d =
        // 2, but dd = 12 fails the second test.
        const long d = n % 10, dd = n % 100;
        if (d == 1 && dd != 11) return "one";
        if (d >= 2 && d <= 4 && (dd < 12 || dd > 14)) return "few";
        return "many";
    }
    if (code == "fr" || code == "pt") return n <= 1 ? "one" : "other";  // 0 and 1 take the singular
    return n == 1 ? "one" : "other";
}
