// bulwark-tool tmx-info FILE.tmx: prints what the TMX reader makes of a map as one JSON object
// (size, properties, per tile layer the gid sum and first 20 ids, object groups with objects).
// Exit 0, or 2 when the file cannot be read.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "platform/TmxMap.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Whole values go out as integers, so 32.0 prints as 32 while 32.5 keeps its fraction. The bound
// lies just under 2^53, below which a double holds every integer exactly, and it also keeps the
// cast within int64_t.
void writeNumber(Writer& w, double v) {
    if (std::floor(v) == v && std::fabs(v) < 9.0e15)
        w.Int64(static_cast<int64_t>(v));
    else
        w.Double(v);
}

// Writes one JSON object with a member per property, in the order of items; a repeated name is
// written again, not merged. The caller must already have written the key this object belongs to.
void writeProperties(Writer& w, const bw::TmxProperties& props) {
    w.StartObject();
    for (const bw::TmxProperty& p : props.items) {
        w.Key(p.name.c_str(), static_cast<rapidjson::SizeType>(p.name.size()));
        switch (p.type) {
        // strtoll stops at the first character that is not a digit, so "12px" gives 12, and text
        // with no leading number gives 0.
        case bw::TmxProperty::Type::Int: w.Int64(std::strtoll(p.value.c_str(), nullptr, 10)); break;
        case bw::TmxProperty::Type::Float: {
            double v = p.asDouble();
            // RapidJSON's writer by default refuses NaN and infinity, which would leave the key
            // without a value, so null takes their place.
            if (std::isfinite(v))
                w.Double(v);
            else
                w.Null();
            break;
        }
        case bw::TmxProperty::Type::Bool: w.Bool(p.asBool()); break;
        // Any other type is written as its raw text.
        default: w.String(p.value.c_str(), static_cast<rapidjson::SizeType>(p.value.size())); break;
        }
    }
    w.EndObject();
}

// Passing the length keeps a string with an embedded null character whole.
void writeString(Writer& w, const std::string& s) { w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size())); }

struct TmxInfoOptions {
    std::string map;
};

// The command line, all of it.
void declare(CLI::App& cmd, TmxInfoOptions& o) { cmd.add_option("map", o.map, "the TMX map")->required(); }

// The document is built in memory and printed only at the end, so a failed load leaves stdout
// empty. The return value becomes the exit code of the process.
int run(const TmxInfoOptions& o) {
    auto map = bw::TmxMap::loadFile(o.map);
    if (!map) {
        std::fprintf(stderr, "bulwark-tool tmx-info: cannot read map '%s'\n", o.map.c_str());
        return 2;
    }
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("orientation");
    writeString(w, map->orientationName);
    w.Key("width");
    w.Int(map->width);
    w.Key("height");
    w.Int(map->height);
    w.Key("tilewidth");
    w.Int(map->tileWidth);
    w.Key("tileheight");
    w.Int(map->tileHeight);
    w.Key("properties");
    writeProperties(w, map->properties);
    w.Key("layers");
    w.StartArray();
    for (const bw::TmxLayer& layer : map->layers) {
        w.StartObject();
        w.Key("name");
        writeString(w, layer.name);
        w.Key("width");
        w.Int(layer.width);
        w.Key("height");
        w.Int(layer.height);
        // The sum takes in every cell, not just the 20 listed below, and is 64 bits wide so that
        // large gids cannot wrap it.
        uint64_t sum = 0;
        for (const auto& c : layer.cells) sum += c.gid;
        w.Key("gid_sum");
        w.Uint64(sum);
        w.Key("first_tile_ids");
        w.StartArray();
        // A layer of fewer than 20 cells gives a shorter array, and an empty one gives [].
        for (size_t i = 0; i < layer.cells.size() && i < 20; ++i) w.Uint(layer.cells[i].gid);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("objectgroups");
    w.StartArray();
    for (const bw::TmxObjectGroup& group : map->objectGroups) {
        w.StartObject();
        w.Key("name");
        writeString(w, group.name);
        w.Key("objects");
        w.StartArray();
        // Within this loop o is the map object and hides the options parameter.
        for (const bw::TmxObject& o : group.objects) {
            w.StartObject();
            w.Key("x");
            writeNumber(w, o.x);
            w.Key("y");
            writeNumber(w, o.y);
            w.Key("width");
            writeNumber(w, o.width);
            w.Key("height");
            writeNumber(w, o.height);
            w.Key("name");
            writeString(w, o.name);
            w.Key("type");
            writeString(w, o.type);
            w.Key("properties");
            writeProperties(w, o.properties);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    std::printf("%s\n", buffer.GetString());
    return 0;
}

// Constructed before main runs, which puts the command in ToolCommand::all() in time for main to
// read it; nothing refers to the variable itself.
const bw::tool::ToolCommand::Registrar registrar{"tmx-info", "print a TMX map's contents as JSON",
                                                 bw::tool::ToolCommand::withOptions(declare, run)};

} // namespace
