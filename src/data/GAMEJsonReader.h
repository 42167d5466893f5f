// GAMEJsonReader: the one JSON reading path of the game and its tools. Parses a JSON text with
// rapidjson (iteratively, and refusing nesting deeper than kMaxDepth, so no file can exhaust the
// stack, while parsing or afterwards) and reads typed
// members of one object, remembering the first member that is missing or of the wrong kind so a
// loader can refuse that element with one log line instead of reading garbage. Knows no file names.
#pragma once

#include <string>
#include <string_view>

// rapidjson 1.1's internal stack adds an offset to a null pointer before its first allocation;
// harmless in practice, but clang's sanitizer stops on it, so that one check is off inside it.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang diagnostic pop
#endif

class GAMEJsonReader {
public:
    static constexpr size_t kMaxDepth = 64;  // our files nest four levels at most
    // The deepest nesting of arrays and objects in text (brackets inside strings do not count).
    static size_t nestingDepth(std::string_view text);

    // Parses text into doc; on failure logs messageFormat (a printf format taking the reader's
    // error code, e.g. "GetParseError %d\n") plus a line with the offset, and returns false.
    static bool parse(std::string_view text, rapidjson::Document& doc, const char* messageFormat);

    // The member named key of an object, or null (also when value is not an object).
    static const rapidjson::Value* findMember(const rapidjson::Value& value, const char* key);

    explicit GAMEJsonReader(const rapidjson::Value& object) : m_object(object) {}

    bool isObject() const { return m_object.IsObject(); }

    // Each getter answers the member's value, or a zero value after recording the failure.
    int getInt(const char* key);                 // a JSON integer within int
    float getFloat(const char* key);             // any JSON number within float's range
    std::string getString(const char* key);
    bool getIsTrue(const char* key);             // must be present; true only for JSON true
    const rapidjson::Value* getObject(const char* key);

    // Records a failure found by the caller's own checks (a value out of its range).
    void fail(const char* key, const char* why);

    bool ok() const { return m_failedKey.empty(); }
    // "missing \"speed\"", "\"damage1\" is not an integer", ...
    const std::string& failure() const { return m_failure; }

private:
    const rapidjson::Value* member(const char* key);

    const rapidjson::Value& m_object;
    std::string m_failedKey;
    std::string m_failure;
};
