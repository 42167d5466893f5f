// GAMELanguage: the languages the game is written in, and which one a session plays in. The order
// of choice is the command line's --language, then the player's choice in the settings (kept in the
// save store), then the desktop's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, read as gettext
// reads them), then English.
#pragma once

#include <functional>
#include <string>
#include <vector>

class GAMELanguage {
public:
    struct Info {
        const char* code;        // "en", "zh", ...
        int platformId;          // GAMEResManage::Language
        const char* nativeName;  // how the language names itself in the settings
    };
    // The written languages, English first; the settings cycle through them in this order.
    static const std::vector<Info>& all();
    // Null for a code the game is not written in.
    static const Info* byCode(const std::string& code);
    static const Info* byPlatformId(int id);

    // The language a desktop locale asks for: "" when none of it names a written language.
    // getenv is injectable so tests need not touch the process environment.
    using Getenv = std::function<const char*(const char* name)>;
    static std::string fromLocale(const Getenv& getenv);
    // "de_DE.UTF-8@euro" -> "de"; "" for "C", "POSIX" and anything not written.
    static std::string fromLocaleName(const std::string& locale);

    // The session's override from the command line ("" for none). A code not written is refused.
    static bool setCommandLineCode(const std::string& code);
    static const std::string& commandLineCode();

    // The player's choice in the settings: "" (follow the desktop) or a code.
    static std::string storedChoice();
    static void storeChoice(const std::string& code);

    // Resolves the session's language in the order above, applies it to the resource tables and
    // logs "language: CODE". Called once at start.
    static void applyAtStart();
    // Applies a language from now on (next screen built shows it) and returns its code.
    static std::string apply(const std::string& code);
    // The code in use.
    static std::string current();

    // CLDR plural category of a count in a language: "one", "few", "many" or "other".
    static const char* pluralCategory(const std::string& code, long n);
};
