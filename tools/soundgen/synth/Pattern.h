// Pattern: a bar (or several) of notes or drum hits written as text, one token per step:
//   "a2" "c#4" "eb3"  a note (optionally "!" accented or "'" soft), "a3+c4+e4" a chord,
//   "x" a hit, "X" an accented hit, "o" a ghost hit, "-" holds the previous note, "." rests,
//   "|" is ignored (bar lines for the reader).
// Parsing only; the sequencer decides when the steps sound.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw::sound {

struct NoteEvent {
    int step = 0;        // first step, from the start of the pattern
    int length = 1;      // in steps
    int midi = -1;       // MIDI note number; -1 for an unpitched hit
    float velocity = 0.8f;
};

class Pattern {
public:
    Pattern() = default;
    // Unknown tokens are errors: parse() returns false and names the token.
    static bool parse(std::string_view text, Pattern& out, std::string& error);
    // For patterns written in the code: a bad token is a programming error and throws.
    static Pattern of(std::string_view text);
    // Transposed copy (semitones); hits stay unpitched.
    Pattern transposed(int semitones) const;

    const std::vector<NoteEvent>& events() const { return events_; }
    int steps() const { return steps_; }

    static double midiToHz(double midi);

private:
    std::vector<NoteEvent> events_;
    int steps_ = 0;
};

}  // namespace bw::sound
