// TmxObjectGroup: one object layer of a TMX map with its objects in file order. Groups inside
// group layers are flattened like tile layers. Pure data.
#pragma once

#include <string>
#include <vector>

#include "platform/TmxObject.h"
#include "platform/TmxProperties.h"

namespace bw {

struct TmxObjectGroup {
    int id = 0;
    std::string name;
    float opacity = 1.0f;
    bool visible = true;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    TmxProperties properties;
    std::vector<TmxObject> objects;

    const TmxObject* findObject(const std::string& objectName) const {
        for (const auto& o : objects)
            if (o.name == objectName) return &o;
        return nullptr;
    }
};

} // namespace bw
