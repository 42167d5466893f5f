// TimelineDef: the animation timeline of a layout file as plain data: frame rate, length,
// named animations (frame ranges), frame events and key-framed tracks per element. Built and
// checked by LayoutParser (keys sorted by frame), played by Timeline. No behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

class SpriteFrame;

struct TimelineDef {
    enum class Property { Position, Scale, Rotation, Opacity, Color, Visible, Frame };
    // How a key's value moves to the next key's: linearly, or held until the next key.
    enum class Interp { Linear, Step };

    struct Key {
        int frame = 0;
        float a = 0, b = 0, c = 0;  // x/y, sx/sy, degrees, opacity, r/g/b, visible as 0 or 1
        std::string text;           // sprite-frame name (Frame tracks)
        bool textIsFile = false;
        Interp interp = Interp::Linear;
        // The sprite frame `text` named when last shown, while its store's generation holds
        // (not a reference: the store's purge drops frames only it holds).
        mutable SpriteFrame* shownFrame = nullptr;
        mutable uint64_t shownGeneration = 0;
    };
    struct Track {
        std::string target;  // element name inside the same file; "" is the layout root
        Property property = Property::Position;
        std::vector<Key> keys;  // ascending frames, no two keys on one frame
    };
    struct Animation {
        std::string name;
        int start = 0, end = 0;  // both included
    };
    struct Event {
        int frame = 0;
        std::string name;
    };

    float fps = 60;
    int duration = 0;  // the last frame; a timeline plays frames 0..duration
    std::vector<Animation> animations;
    std::vector<Event> events;  // ascending frames, file order within a frame
    std::vector<Track> tracks;

    const Animation* animation(const std::string& name) const {
        for (const auto& a : animations)
            if (a.name == name) return &a;
        return nullptr;
    }
    static const char* propertyName(Property p);
};

} // namespace bw
