// Pattern: text notation to note events.
#include "synth/Pattern.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace bw::sound {
namespace {

// Turns text into note events placed on steps. Pattern::parse() splits the text at white space,
// deals with rests, holds and hits itself, and hands each part of a chord to parseNote(), which
// accepts a letter, an optional accidental and an octave within the MIDI range. Pattern::of()
// wraps parse() and turns its error into an exception.
bool parseNote(std::string_view tok, int& midi) {
    if (tok.empty()) return false;
    // Semitones above C, listed from a because the letter is the index.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(tok[0])));
    if (letter < 'a' || letter > 'g') return false;
    int semis = base[letter - 'a'];
    std::size_t i = 1;
    if (i < tok.size() && (tok[i] == '#' || tok[i] == 'b')) {
        semis += tok[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= tok.size()) return false;
    int octave = 0;
    bool negative = false;
    if (tok[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= tok.size()) return false;
    for (; i < tok.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(tok[i]))) return false;
        octave = octave * 10 + (tok[i] - '0');
    }
    if (negative) octave = -octave;
    // Octave -1 starts at 0, so a4 is 5 * 12 + 9 = 69; a flat may cross the octave, as cb4 gives
    // 59.
    midi = (octave + 1) * 12 + semis;
    return midi >= 0 && midi <= 127;
}

}  // namespace

double Pattern::midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

bool Pattern::parse(std::string_view text, Pattern& out, std::string& error) {
    out = Pattern();
    std::istringstream in{std::string(text)};
    std::string tok;
    std::vector<std::size_t> lastNotes;  // events the next "-" extends
    int step = 0;
    while (in >> tok) {
        // Skipped before the step counter moves, so a bar line takes no time.
        if (tok == "|") continue;
        if (tok == ".") {
            lastNotes.clear();
        } else if (tok == "-") {
            if (lastNotes.empty()) {
                error = "'-' at step " + std::to_string(step) + " holds nothing";
                return false;
            }
            // All notes of a chord grow together: "a3+c4 - -" leaves two events of length 3.
            // Indices stay valid when push_back moves the events.
            for (std::size_t idx : lastNotes) out.events_[idx].length += 1;
        } else if (tok == "x" || tok == "X" || tok == "o") {
            // A hit leaves nothing to hold, so a "-" right after it is an error.
            lastNotes.clear();
            const float v = tok == "X" ? 1.0f : tok == "x" ? 0.8f : 0.45f;
            out.events_.push_back({step, 1, -1, v});
        } else {
            lastNotes.clear();
            float velocity = 0.8f;
            std::string body = tok;
            if (!body.empty() && body.back() == '!') {
                velocity = 1.0f;
                body.pop_back();
            } else if (!body.empty() && body.back() == '\'') {
                velocity = 0.55f;
                body.pop_back();
            }
            std::size_t start = 0;
            // The <= lets an empty last part reach parseNote(): in "a3+" start becomes 3, the
            // size, and the token is rejected.
            while (start <= body.size()) {
                const std::size_t plus = body.find('+', start);
                const std::string_view part =
                    std::string_view(body).substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                int midi = 0;
                if (!parseNote(part, midi)) {
                    error = "bad token '" + tok + "' at step " + std::to_string(step);
                    return false;
                }
                lastNotes.push_back(out.events_.size());
                out.events_.push_back({step, 1, midi, velocity});
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        ++step;
    }
    // Set only on success; a failed parse leaves the events read so far with a step count of 0.
    out.steps_ = step;
    return true;
}

Pattern Pattern::of(std::string_view text) {
    Pattern p;
    std::string error;
    if (!parse(text, p, error)) throw std::invalid_argument("pattern: " + error);
    return p;
}

Pattern Pattern::transposed(int semitones) const {
    Pattern p = *this;
    for (auto& e : p.events_)
        if (e.midi >= 0) e.midi += semitones;
    return p;
}

}  // namespace bw::sound
