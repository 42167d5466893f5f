/*
 * Hands back a file's whole text; callers cannot tell an empty file from an unreadable one.
 */
#include "data/GAMEDataFile.h"

#include "platform/Files.h"
#include "platform/Log.h"

std::string GAMEDataFile::readText(const std::string& name) {
    if (auto text = bw::Files::current().readText(name)) return std::move(*text);
    BW_LOG_ERROR("data file %s not found", name.c_str());
    return {};
}
