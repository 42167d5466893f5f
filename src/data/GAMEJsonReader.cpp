/*
 * Checks and parses JSON text, then reads typed members of one object for a loader. The getters go
 * through member, which records a missing key, and add their own failure for a wrong type. They
 * return zero values on failure, so a caller may read all its fields first but must test ok()
 * before using them.
 */
#include "data/GAMEJsonReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <rapidjson/error/en.h>

#include "platform/Log.h"

// Counts brackets without validating the text: mismatched pairs are left for the parser to report.
// An object inside an array gives 2.
size_t GAMEJsonReader::nestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Incremented before the comparison, so the bracket just opened counts.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth is unsigned, so a stray closing bracket at depth 0 must not lower it.
            --depth;
        }
    }
    return deepest;
}

bool GAMEJsonReader::parse(std::string_view text, rapidjson::Document& doc, const char* messageFormat) {
    // The parse itself is iterative; the limit keeps whatever walks the tree afterwards (copies,
    // comparisons, writers) from recursing without bound.
    if (nestingDepth(text) > kMaxDepth) {
        doc.SetNull();
        // The parser never ran, so its termination code stands in for an error code in the
        // caller's message.
        bw::Log::write(bw::LogLevel::Error, messageFormat, static_cast<int>(rapidjson::kParseErrorTermination));
        BW_LOG_ERROR("  (nested deeper than %zu levels)", kMaxDepth);
        return false;
    }
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!doc.HasParseError()) return true;
    bw::Log::write(bw::LogLevel::Error, messageFormat, static_cast<int>(doc.GetParseError()));
    BW_LOG_ERROR("  (%s at offset %zu)", rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    return false;
}

const rapidjson::Value* GAMEJsonReader::findMember(const rapidjson::Value& value, const char* key) {
    // FindMember requires an object, so other kinds are turned away first.
    if (!value.IsObject()) return nullptr;
    auto it = value.FindMember(key);
    // Compared through the const iterators: C++20's reversed operators make the mixed form ambiguous.
    rapidjson::Value::ConstMemberIterator found = it, end = value.MemberEnd();
    return found == end ? nullptr : &found->value;
}

const rapidjson::Value* GAMEJsonReader::member(const char* key) {
    if (!m_object.IsObject()) {
        // Written directly instead of through fail because the whole value is at fault, not this
        // key; the first failure still wins.
        if (m_failedKey.empty()) {
            m_failedKey = key;
            m_failure = "not an object";
        }
        return nullptr;
    }
    const rapidjson::Value* v = findMember(m_object, key);
    if (!v) fail(key, "missing");
    return v;
}

void GAMEJsonReader::fail(const char* key, const char* why) {
    if (!m_failedKey.empty()) return;  // the first failure is the one worth reporting
    m_failedKey = key;
    m_failure = std::string("\"") + key + "\": " + why;
}

int GAMEJsonReader::getInt(const char* key) {
    const rapidjson::Value* v = member(key);
    if (!v) return 0;
    // 5.0 and 3000000000 are both refused: the first is stored as a double, the second does not
    // fit an int.
    if (!v->IsInt()) {
        fail(key, "not an integer");
        return 0;
    }
    return v->GetInt();
}

float GAMEJsonReader::getFloat(const char* key) {
    const rapidjson::Value* v = member(key);
    if (!v) return 0.0f;
    if (!v->IsNumber()) {
        fail(key, "not a number");
        return 0.0f;
    }
    double d = v->GetDouble();
    // Tested as a double before narrowing, since a value such as 1e39 has no finite float.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        fail(key, "out of range");
        return 0.0f;
    }
    return static_cast<float>(d);
}

std::string GAMEJsonReader::getString(const char* key) {
    const rapidjson::Value* v = member(key);
    if (!v) return {};
    if (!v->IsString()) {
        fail(key, "not a string");
        return {};
    }
    // The explicit length keeps text after an embedded null character.
    return std::string(v->GetString(), v->GetStringLength());
}

bool GAMEJsonReader::getIsTrue(const char* key) {
    const rapidjson::Value* v = member(key);
    // A present member of another kind, such as 1, reads as false without recording a failure.
    return v && v->IsTrue();
}

const rapidjson::Value* GAMEJsonReader::getObject(const char* key) {
    const rapidjson::Value* v = member(key);
    if (!v) return nullptr;
    if (!v->IsObject()) {
        fail(key, "not an object");
        return nullptr;
    }
    // Points into the parsed document, so it must not outlive it.
    return v;
}
