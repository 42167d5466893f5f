// MusicRecipes: the arrangements. Chords are listed bar by bar; bass, pad and arpeggio lines
// are derived from them, melodies and drums are written out as patterns.
#include "recipes/MusicRecipes.h"

#include <memory>
#include <string>
#include <vector>

#include "synth/BellVoice.h"
#include "synth/DrumVoice.h"
#include "synth/Sequencer.h"
#include "synth/SubtractiveVoice.h"

namespace bw::sound {
namespace {

using Voice = std::shared_ptr<const Instrument>;

// ---- notation helpers -------------------------------------------------------------------------

std::string noteName(int midi) {
    // Only sharps are spelled, so B flat comes out as a#. MIDI 60 is c4: 57 gives index 9 and 57 /
    // 12 - 1 = 3, hence "a3". The number must not be negative, because its remainder indexes the
    // table directly.
    static const char* names[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    return std::string(names[midi % 12]) + std::to_string(midi / 12 - 1);
}

// Harmony of one bar. arpBar depends on there being exactly three tones, listed from low to high;
// heldChord accepts a different count.
struct Chord {
    int root;               // bass root, MIDI
    std::vector<int> tones;  // voicing for pad and arpeggio, MIDI
};

// Chord symbols used below, voiced around middle C; the bass root sits two octaves lower.
Chord chord(const std::string& symbol) {
    // The tones are voiced close together, so the lowest is often not the root: F is stored as a3,
    // c4, f4 over the bass note f2. Digit 0 in an arpeggio therefore means the lowest voiced tone,
    // not the root. Moving a voicing changes the pads and arpeggios, and in fighting2 the brass
    // stabs too.
    static const std::vector<std::pair<std::string, Chord>> table = {
        {"Am", {45, {57, 60, 64}}}, {"F", {41, {57, 60, 65}}},  {"G", {43, {55, 59, 62}}},
        {"Em", {40, {55, 59, 64}}}, {"E", {40, {56, 59, 64}}},  {"Dm", {38, {57, 62, 65}}},
        {"C", {36, {55, 60, 64}}},  {"Bb", {34, {58, 62, 65}}}, {"A", {33, {57, 61, 64}}},
        {"Gm", {31, {55, 58, 62}}},
    };
    for (const auto& [name, c] : table)
        if (name == symbol) return c;
    // A symbol missing from the table falls back to the same voicing as "Am", so a mistyped chord
    // name plays as A minor instead of stopping the generator.
    return {45, {57, 60, 64}};
}

// Keeps order and length, so the position in the result is the bar number. The arrangements index
// it by bar without a range check, which means each one must list at least as many symbols as it
// has bars.
std::vector<Chord> progression(const std::vector<std::string>& symbols) {
    std::vector<Chord> out;
    for (const auto& s : symbols) out.push_back(chord(s));
    return out;
}

// Fills a bar from a rhythm: 'R' root, 'r' soft root, 'O' octave up, 'F' fifth, '-' hold, '.' rest.
Pattern bassBar(int root, const std::string& rhythm) {
    // Each recognised character becomes one step of pattern text, with the pitch worked out from
    // the bar's root. With root 45, "R . F r" turns into "a2! . e3 a2'": the fifth is 45 + 7 = 52,
    // which is e3.
    std::string text;
    for (char c : rhythm) {
        switch (c) {
            case 'R': text += noteName(root) + "! "; break;
            case 'r': text += noteName(root) + "' "; break;
            case 'O': text += noteName(root + 12) + " "; break;
            case 'F': text += noteName(root + 7) + " "; break;
            case '-': text += "- "; break;
            case '.': text += ". "; break;
            // The spaces in the rhythm strings end up here and add no step. A mistyped letter is
            // dropped in the same way, which makes the bar one step short and moves everything
            // after it earlier.
            default: break;
        }
    }
    return Pattern::of(text);
}

// Strikes all tones on the first step, joined by '+', and holds them for the other steps - 1. Am
// over 16 steps becomes "a3+c4+e4" followed by 15 holds. `octave` moves the whole voicing, so 1
// turns Dm's a3, d4, f4 into a4, d5, f5.
Pattern heldChord(const Chord& c, int steps, int octave = 0) {
    std::string text;
    for (std::size_t i = 0; i < c.tones.size(); ++i) {
        if (i) text += '+';
        text += noteName(c.tones[i] + 12 * octave);
    }
    text += " ";
    for (int i = 1; i < steps; ++i) text += "- ";
    return Pattern::of(text);
}

// Arpeggio over the chord: digits index the chord tones (0..2), 3..5 the same an octave up.
Pattern arpBar(const Chord& c, const std::string& shape, int octave = 0) {
    // As in bassBar, characters outside the notation, spaces included, produce no step.
    std::string text;
    for (char ch : shape) {
        if (ch == '.') {
            text += ". ";
        } else if (ch == '-') {
            text += "- ";
        } else if (ch >= '0' && ch <= '5') {
            // The remainder picks the tone and the quotient the octave: for Am, digit 4 gives tone
            // 1 (c4, 60) raised by 12, so c5. `octave` is added on top of that, shifting the whole
            // figure.
            const int i = ch - '0';
            text += noteName(c.tones[static_cast<std::size_t>(i % 3)] + 12 * (i / 3 + octave)) + " ";
        }
    }
    return Pattern::of(text);
}

// Lays a melody (one pattern text per bar) from `bar` on.
void melody(Track& t, int bar, const std::vector<std::string>& bars, int transpose = 0) {
    // Bar i of the tune lands on bar + i, so an eight-bar tune placed at 24 fills bars 24 to 31.
    // The caller must see that it ends inside the piece. The transposition is in semitones: -12
    // doubles the tune an octave lower.
    for (std::size_t i = 0; i < bars.size(); ++i) t.at(bar + static_cast<int>(i), Pattern::of(bars[i]).transposed(transpose));
}

// ---- instruments ------------------------------------------------------------------------------

Voice kick() {
    // The pitch falls from 160 to 48 Hz early in the hit, which gives the punch. The noise decays
    // in 0.006 against 0.2 for the tone, so it only colours the attack.
    DrumVoice::Params p;
    p.toneStartHz = 160.0;
    p.toneEndHz = 48.0;
    p.toneSweep = 0.07;
    p.toneCurve = 0.45;
    p.toneDecay = 0.2;
    p.clickLevel = 0.25;
    p.noiseLevel = 0.15;
    p.noiseDecay = 0.006;
    p.noiseMode = FilterMode::LowPass;
    p.noiseCutoffHz = 3000.0;
    p.length = 0.8;
    p.drive = 0.6;
    p.gain = 0.7;
    return std::make_shared<DrumVoice>(p);
}

Voice snare() {
    // Noise carries this sound: it is louder than the tone (0.9 against 0.5) and decays half as
    // fast, so the pitched part is heard mainly at the start.
    DrumVoice::Params p;
    p.toneStartHz = 240.0;
    p.toneEndHz = 180.0;
    p.toneSweep = 0.03;
    p.toneLevel = 0.5;
    p.toneDecay = 0.06;
    p.noiseLevel = 0.9;
    p.noiseDecay = 0.12;
    p.noiseMode = FilterMode::BandPass;
    p.noiseCutoffHz = 2200.0;
    p.noiseQ = 0.6;
    p.length = 0.6;
    p.drive = 0.4;
    p.gain = 0.7;
    return std::make_shared<DrumVoice>(p);
}

Voice hat(bool open) {
    // Both hats are the same high-passed noise with the tone switched off. Opening the hat mainly
    // stretches the decay from 0.022 to 0.14, and the length has to grow with it to leave room for
    // the ring.
    DrumVoice::Params p;
    p.toneLevel = 0.0;
    p.noiseLevel = 1.0;
    p.noiseDecay = open ? 0.14 : 0.022;
    p.noiseMode = FilterMode::HighPass;
    p.noiseCutoffHz = 7500.0;
    p.length = open ? 0.7 : 0.12;
    p.gain = open ? 0.32 : 0.35;
    return std::make_shared<DrumVoice>(p);
}

Voice tom() {
    DrumVoice::Params p;
    p.toneStartHz = 260.0;
    p.toneEndHz = 150.0;
    p.toneSweep = 0.1;
    p.toneDecay = 0.16;
    p.noiseLevel = 0.2;
    p.noiseDecay = 0.03;
    p.noiseMode = FilterMode::LowPass;
    p.noiseCutoffHz = 2000.0;
    p.length = 0.8;
    // The tom is the one drum here that follows the note, which is why its fills are written with
    // pitches such as a3 and e3 while the other drums use hit marks.
    p.followPitch = true;
    p.gain = 0.6;
    return std::make_shared<DrumVoice>(p);
}

Voice timpani() {
    // The tone drops only slightly, from 110 to 88 Hz, and decays slowly, so the drum keeps a
    // sense of pitch. Low-passed pink noise supplies the soft thud of the mallet.
    DrumVoice::Params p;
    p.toneStartHz = 110.0;
    p.toneEndHz = 88.0;
    p.toneSweep = 0.08;
    p.toneDecay = 0.5;
    p.noiseColour = NoiseColour::Pink;
    p.noiseLevel = 0.35;
    p.noiseDecay = 0.05;
    p.noiseMode = FilterMode::LowPass;
    p.noiseCutoffHz = 900.0;
    p.length = 2.5;
    p.gain = 0.85;
    return std::make_shared<DrumVoice>(p);
}

Voice crash() {
    DrumVoice::Params p;
    p.toneLevel = 0.0;
    p.noiseLevel = 1.0;
    p.noiseDecay = 0.6;
    p.noiseMode = FilterMode::HighPass;
    p.noiseCutoffHz = 4500.0;
    p.length = 3.5;
    p.gain = 0.3;
    return std::make_shared<DrumVoice>(p);
}

Voice shaker() {
    DrumVoice::Params p;
    p.toneLevel = 0.0;
    p.noiseLevel = 1.0;
    p.noiseDecay = 0.035;
    p.noiseMode = FilterMode::BandPass;
    p.noiseCutoffHz = 6000.0;
    p.noiseQ = 1.2;
    p.length = 0.2;
    p.gain = 0.25;
    return std::make_shared<DrumVoice>(p);
}

Voice driveBass() {
    // The filter envelope gives each note its bite: it opens 2.6 octaves above 260 Hz, to roughly
    // 1580 Hz, then closes quickly to a low sustain. Raising the base cutoff moves that peak by
    // the same factor.
    SubtractiveVoice::Params p;
    p.wave1 = Waveform::Saw;
    p.wave2 = Waveform::Square;
    p.level2 = 0.5;
    p.subLevel = 0.35;
    p.amp = Envelope(0.003, 0.12, 0.75, 0.05);
    p.cutoffHz = 260.0;
    p.filterEnvOctaves = 2.6;
    p.filterEnv = Envelope(0.001, 0.14, 0.1, 0.05);
    p.q = 1.3;
    p.drive = 1.2;
    p.gain = 0.55;
    return std::make_shared<SubtractiveVoice>(p);
}

Voice softBass() {
    SubtractiveVoice::Params p;
    p.wave1 = Waveform::Triangle;
    p.subLevel = 0.7;
    p.amp = Envelope(0.02, 0.3, 0.8, 0.3);
    p.cutoffHz = 500.0;
    p.gain = 0.6;
    return std::make_shared<SubtractiveVoice>(p);
}

Voice sawLead() {
    SubtractiveVoice::Params p;
    p.wave1 = Waveform::Saw;
    p.unison = 3;
    p.detuneCents = 14.0;
    p.wave2 = Waveform::Square;
    p.level2 = 0.3;
    // Twelve semitones: the square oscillator sounds an octave above the saws.
    p.interval2 = 12.0;
    p.amp = Envelope(0.008, 0.25, 0.7, 0.12);
    p.cutoffHz = 1500.0;
    p.keyTrack = 0.5;
    p.filterEnvOctaves = 1.5;
    p.filterEnv = Envelope(0.005, 0.25, 0.3, 0.1);
    p.q = 1.0;
    p.vibratoHz = 5.5;
    p.vibratoCents = 14.0;
    // Vibrato waits 0.25 s. At fighting1's 126 bpm a two-step note lasts about 0.24 s, so quick
    // notes stay straight and only longer ones waver.
    p.vibratoDelay = 0.25;
    p.scoopCents = 30.0;
    p.drive = 0.5;
    p.gain = 0.55;
    return std::make_shared<SubtractiveVoice>(p);
}

Voice squareLead() {
    SubtractiveVoice::Params p;
    p.wave1 = Waveform::Square;
    p.pulseWidth = 0.35;
    p.unison = 2;
    p.detuneCents = 10.0;
    p.wave2 = Waveform::Saw;
    p.level2 = 0.4;
    p.amp = Envelope(0.005, 0.2, 0.65, 0.1);
    p.cutoffHz = 1800.0;
    p.keyTrack = 0.4;
    p.filterEnvOctaves = 1.2;
    p.filterEnv = Envelope(0.002, 0.18, 0.2, 0.1);
    p.vibratoHz = 6.0;
    p.vibratoCents = 12.0;
    p.vibratoDelay = 0.2;
    p.gain = 0.5;
    return std::make_shared<SubtractiveVoice>(p);
}

Voice pad(double cutoff, double gain) {
    // With an attack of 0.35 and a release of 0.9 the chords swell in and ring past their bar,
    // blending into the next one. That suits held chords; short notes would hardly reach full
    // level.
    SubtractiveVoice::Params p;
    p.wave1 = Waveform::Saw;
    p.unison = 4;
    p.detuneCents = 24.0;
    p.amp = Envelope(0.35, 0.6, 0.8, 0.9);
    p.cutoffHz = cutoff;
    p.q = 0.7;
    p.gain = gain;
    return std::make_shared<SubtractiveVoice>(p);
}

Voice pluck(double gain) {
    SubtractiveVoice::Params p;
    p.wave1 = Waveform::Square;
    p.pulseWidth = 0.3;
    // Sustain is zero in both envelopes, so a note dies away by itself even when held. Arpeggio
    // patterns therefore need no hold marks to sound complete.
    p.amp = Envelope(0.002, 0.16, 0.0, 0.08);
    p.cutoffHz = 900.0;
    p.filterEnvOctaves = 2.5;
    p.filterEnv = Envelope(0.001, 0.1, 0.0, 0.05);
    p.q = 1.4;
    p.gain = gain;
    return std::make_shared<SubtractiveVoice>(p);
}

Voice brass(double gain) {
    SubtractiveVoice::Params p;
    p.wave1 = Waveform::Saw;
    p.unison = 3;
    p.detuneCents = 10.0;
    p.amp = Envelope(0.03, 0.2, 0.85, 0.25);
    p.cutoffHz = 600.0;
    p.keyTrack = 0.5;
    p.filterEnvOctaves = 2.0;
    // The filter opens more slowly than the level rises (0.06 against 0.03), so a note starts dull
    // and brightens just after its attack, as a brass tone does.
    p.filterEnv = Envelope(0.06, 0.3, 0.5, 0.2);
    p.scoopCents = 40.0;
    p.scoopTime = 0.05;
    p.vibratoHz = 5.0;
    p.vibratoCents = 10.0;
    p.vibratoDelay = 0.3;
    p.gain = gain;
    return std::make_shared<SubtractiveVoice>(p);
}

Voice bells(double gain) {
    BellVoice::Params p;
    // Each pair is a frequency ratio and a level. The first three are whole multiples and fix the
    // pitch; 4.16 and 5.43 are not, and add the metallic edge, kept quiet so that the melody still
    // sounds in tune.
    p.partials = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.15}, {4.16, 0.08}, {5.43, 0.05}};
    p.decay = 0.9;
    p.length = 4.0;
    p.strikeLevel = 0.15;
    p.gain = gain;
    return std::make_shared<BellVoice>(p);
}

// ---- drum grooves -----------------------------------------------------------------------------

struct Groove {
    Pattern kick, snare, hat, open;
};

// ---- fighting_1: A minor, 126 bpm, 32 bars, galloping bass and a saw lead ----------------------

AudioBuffer fighting1() {
    Sequencer seq(126.0);
    const int bars = 32;
    std::vector<std::string> symbols;
    auto append = [&](const std::vector<std::string>& s) { symbols.insert(symbols.end(), s.begin(), s.end()); };
    // The section ranges recur as bar numbers in the loop and in the melody calls below, so moving
    // or resizing a section means changing all of them. The symbols must also fit the tunes: Em in
    // bar 7 meets a g4 in the lead, while E in bar 11 meets a g#4.
    append({"Am", "F", "G", "Em"});                             // 0-3 intro
    append({"Am", "F", "G", "Em", "Am", "F", "G", "E"});        // 4-11 A
    append({"Dm", "Am", "F", "E", "Dm", "Am", "F", "E"});       // 12-19 B
    append({"Am", "F", "G", "E"});                              // 20-23 break
    append({"Am", "F", "G", "Em", "Am", "F", "G", "E"});        // 24-31 A again
    const auto chords = progression(symbols);

    // These references are used after further tracks have been added, so they rely on the
    // sequencer keeping its tracks in place. The levels only set the balance between the parts;
    // Mastering sets the loudness of the finished piece.
    Track& k = seq.addTrack(Track("kick", kick(), 1.0f, 0.0f, 0.0f));
    Track& s = seq.addTrack(Track("snare", snare(), 0.8f, 0.05f, 0.25f));
    Track& h = seq.addTrack(Track("hat", hat(false), 0.6f, 0.3f, 0.0f));
    Track& oh = seq.addTrack(Track("open hat", hat(true), 0.5f, -0.3f, 0.1f));
    Track& t = seq.addTrack(Track("toms", tom(), 0.7f, -0.2f, 0.2f));
    Track& b = seq.addTrack(Track("bass", driveBass(), 0.9f, 0.0f, 0.0f));
    Track& pd = seq.addTrack(Track("pad", pad(1400.0, 0.22), 0.9f, 0.0f, 0.5f));
    Track& ar = seq.addTrack(Track("arp", pluck(0.3), 0.8f, 0.35f, 0.4f));
    Track& ld = seq.addTrack(Track("lead", sawLead(), 0.9f, -0.1f, 0.35f));
    Track& ld2 = seq.addTrack(Track("lead low", sawLead(), 0.45f, 0.25f, 0.3f));
    // The gallop repeats the same pitch on neighbouring steps of about 0.12 s. A short gap
    // separates the notes, which would otherwise run together.
    b.gapSeconds(0.02);

    const Pattern four = Pattern::of("X . . . x . . . X . . . x . . .");
    const Pattern fourPush = Pattern::of("X . . . x . . . X . . . x . x .");
    const Pattern back = Pattern::of(". . . . X . . o . . . . X . . .");
    const Pattern backFill = Pattern::of(". . . . X . . o . . X . X X X X");
    const Pattern sixteen = Pattern::of("x o x o x o x o x o x o x o x o");
    const Pattern offbeat = Pattern::of(". . x . . . x . . . x . . . x .");
    const Pattern halfKick = Pattern::of("X . . . . . . . . . . . . . . .");

    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        const bool intro = bar < 4, breakdown = bar >= 20 && bar < 24;
        // The break is tested first, so bar 23 keeps the sparse kick although 23 % 4 is 3.
        // Elsewhere the last bar of each group of four gets an extra hit on its fifteenth step.
        k.at(bar, breakdown ? halfKick : (bar % 4 == 3 ? fourPush : four));
        // The snare fill falls on bars 7, 15 and 31. Bar 23 would qualify too, but the snare is
        // silent in the break and the toms lead out of it instead.
        if (!intro && !breakdown) s.at(bar, bar % 8 == 7 ? backFill : back);
        if (!breakdown) h.at(bar, sixteen);
        if (bar >= 12 && bar < 20) oh.at(bar, offbeat);
        if (breakdown) b.at(bar, bassBar(c.root, "R - - - - - - - F - - - O - - -"));
        else if (intro) b.at(bar, bassBar(c.root, "R . r r R . r r R . r r R . r r"));
        else b.at(bar, bassBar(c.root, "R . r r R . r r O . r r R . F r"));
        if (!intro) pd.at(bar, heldChord(c, 16));
        // The arpeggio enters with the B section and then stays to the end, break included, where
        // it fills the space left by the lead and the hats.
        if (bar >= 12) ar.at(bar, arpBar(c, "0 1 2 3 4 3 2 1 0 1 2 3 4 5 4 2"));
    }
    // Falling tom fills close the break and the last bar, so the second one leads back into bar 0
    // when the piece loops.
    t.at(23, Pattern::of(". . . . . . . . a3 . a3 . e3 . e3 c3"));
    t.at(31, Pattern::of(". . . . . . . . . . a3 a3 e3 e3 c3 c3"));

    const std::vector<std::string> tuneA = {
        "a4 - - - c5 - b4 - a4 - e4 - - - . .", "f4 - a4 - c5 - - - d5 - c5 - a4 - - -",
        "g4 - b4 - d5 - - - e5 - d5 - b4 - g4 -", "e4 - - - g4 - - - b4 - - - - - . .",
        "a4 - - - c5 - e5 - a5 - - - g5 - e5 -", "f5 - - - e5 - c5 - a4 - - - c5 - - -",
        "d5 - - - b4 - g4 - b4 - d5 - g5 - - -", "e5 - - - d5 - - - b4 - - - g#4 - - -",
    };
    const std::vector<std::string> tuneB = {
        "d5 - - - f5 - - - a5 - - - f5 - d5 -", "e5 - - - c5 - - - a4 - - - - - - -",
        "c5 - - - a4 - c5 - f5 - - - e5 - c5 -", "b4 - - - g#4 - - - e4 - - - - - . .",
        "f5 - - - a5 - - - d6 - - - c6 - a5 -", "c6 - - - b5 - a5 - e5 - - - - - - -",
        "a5 - - - g5 - f5 - e5 - - - c5 - d5 -", "e5 - - - - - - - g#5 - - - b5 - . .",
    };
    melody(ld, 4, tuneA);
    melody(ld, 12, tuneB);
    melody(ld, 24, tuneA);
    // The repeat of A is thickened by the same tune an octave lower on a quieter track, so an edit
    // to tuneA changes both lines at once.
    melody(ld2, 24, tuneA, -12);
    // `true` asks for a loop and has to agree with the flag in this piece's row in all(). The last
    // bar's E chord resolves to the Am of bar 0 across the seam.
    return seq.render(bars, true, Reverb(0.75, 0.5, 1.2), 3.0);
}

// ---- fighting_2: D minor, 140 bpm, 36 bars, syncopated bass, square lead and brass stabs -------

AudioBuffer fighting2() {
    Sequencer seq(140.0);
    const int bars = 36;
    std::vector<std::string> symbols;
    auto append = [&](const std::vector<std::string>& s) { symbols.insert(symbols.end(), s.begin(), s.end()); };
    // The counts add up to 4 + 8 + 8 + 4 + 8 + 4 = 36 bars, matching `bars`. The closing A chord
    // pulls back to the opening Dm when the piece loops.
    append({"Dm", "Bb", "C", "A"});                             // 0-3 intro
    append({"Dm", "Bb", "C", "A", "Dm", "Bb", "Gm", "A"});      // 4-11 A
    append({"Gm", "Dm", "Bb", "C", "Gm", "Dm", "A", "A"});      // 12-19 B
    append({"Dm", "Bb", "C", "A"});                             // 20-23 break
    append({"Dm", "Bb", "C", "A", "Dm", "Bb", "Gm", "A"});      // 24-31 A again
    append({"Gm", "Bb", "C", "A"});                             // 32-35 turnaround
    const auto chords = progression(symbols);

    Track& k = seq.addTrack(Track("kick", kick(), 1.0f, 0.0f, 0.0f));
    Track& s = seq.addTrack(Track("snare", snare(), 0.85f, -0.05f, 0.25f));
    Track& h = seq.addTrack(Track("hat", hat(false), 0.55f, -0.3f, 0.0f));
    Track& oh = seq.addTrack(Track("open hat", hat(true), 0.45f, 0.3f, 0.1f));
    Track& t = seq.addTrack(Track("toms", tom(), 0.7f, 0.2f, 0.2f));
    Track& b = seq.addTrack(Track("bass", driveBass(), 0.95f, 0.0f, 0.0f));
    Track& pd = seq.addTrack(Track("pad", pad(1200.0, 0.2), 0.9f, 0.0f, 0.5f));
    Track& st = seq.addTrack(Track("stabs", brass(0.3), 0.9f, -0.25f, 0.4f));
    Track& ar = seq.addTrack(Track("arp", pluck(0.3), 0.8f, -0.35f, 0.4f));
    Track& ld = seq.addTrack(Track("lead", squareLead(), 0.9f, 0.1f, 0.35f));
    b.gapSeconds(0.015);
    st.gapSeconds(0.03);

    const Pattern breakKick = Pattern::of("X . . x . . x . . . X . . . . .");
    const Pattern breakKick2 = Pattern::of("X . . x . . x . . . X . . x . x");
    const Pattern halfKick = Pattern::of("X . . . . . . . . . . . . . . .");
    const Pattern back = Pattern::of(". . . . X . . o . o . . X . . o");
    const Pattern halfSnare = Pattern::of(". . . . . . . . X . . . . . . .");
    const Pattern fill = Pattern::of(". . . . X . . o . . X X X X X X");
    const Pattern eighths = Pattern::of("x . x o x . x o x . x o x . x o");
    const Pattern offbeat = Pattern::of(". . x . . . x . . . x . . . x .");

    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        const bool intro = bar < 4, breakdown = bar >= 20 && bar < 24;
        k.at(bar, breakdown ? halfKick : (bar % 2 ? breakKick2 : breakKick));
        // The snare joins halfway through the intro, at bar 2. Fills come at bars 7, 15 and 31,
        // and bar 35 is named separately because 35 % 8 is 3 and the last bar would otherwise have
        // none.
        if (breakdown) s.at(bar, halfSnare);
        else if (!intro || bar >= 2) s.at(bar, bar % 8 == 7 || bar == 35 ? fill : back);
        h.at(bar, eighths);
        if ((bar >= 12 && bar < 20) || bar >= 32) oh.at(bar, offbeat);
        if (breakdown) b.at(bar, bassBar(c.root, "R - - - - - - - r - - - - - - -"));
        else b.at(bar, bassBar(c.root, "R . . r . . R . O . . r . R r ."));
        if (!intro) pd.at(bar, heldChord(c, 16, 1));
        // The arpeggio covers bars 20 to 31 and the brass stabs bars 12 to 19 and 32 to 35, so the
        // two never compete. Changing one range means checking the other.
        if (bar >= 20 && bar < 32) ar.at(bar, arpBar(c, "0 2 4 2 3 2 4 5 0 2 4 2 3 5 4 2", 1));
    }
    // Brass stabs are chords: write them out instead of the arp helper's single notes.
    for (int bar = 0; bar < bars; ++bar) {
        // The same bars as the open hat above; keep the two conditions in step so that the stabs
        // and the brighter cymbals come and go together.
        if (!((bar >= 12 && bar < 20) || bar >= 32)) continue;
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        std::string chordTok;
        // Joins the tones the way heldChord does, but without holds, so that one chord can be
        // struck several times in a bar. Adding 12 puts it on the same pitches as the pad: Gm
        // becomes g4+a#4+d5.
        for (std::size_t i = 0; i < c.tones.size(); ++i) {
            if (i) chordTok += '+';
            chordTok += noteName(c.tones[i] + 12);
        }
        st.at(bar, Pattern::of(". . " + chordTok + " - . . " + chordTok + " . . . " + chordTok + " - - . . . ."));
    }
    // These fills lead out of the intro and the break. The turnaround at bar 35 relies on the
    // snare fill alone.
    t.at(3, Pattern::of(". . . . . . . . . . d3 d3 a2 a2 f2 f2"));
    t.at(23, Pattern::of(". . . . . . . . d3 . d3 . a2 . a2 f2"));

    const std::vector<std::string> tuneA = {
        "d5 - . d5 f5 - . a5 - - g5 - f5 - e5 -", "f5 - - - d5 - . d5 - - c5 - d5 - - -",
        "e5 - . e5 g5 - . c6 - - a#5 - a5 - g5 -", "a5 - - - e5 - - - c#5 - - - e5 - - -",
        "d5 - . d5 f5 - . a5 - - g5 - f5 - e5 -", "f5 - - - a#5 - - - a5 - g5 - f5 - d5 -",
        "g5 - - - f5 - e5 - d5 - - - a#4 - - -", "a4 - - - c#5 - e5 - a5 - - - g5 - e5 -",
    };
    const std::vector<std::string> tuneB = {
        "a#5 - - - a5 - g5 - d5 - - - g5 - - -", "a5 - - - f5 - d5 - a4 - - - - - - -",
        "d5 - - - f5 - a#5 - d6 - - - c6 - a#5 -", "c6 - - - g5 - e5 - c5 - - - e5 - g5 -",
        "a#5 - - - a5 - g5 - d5 - - - g5 - a#5 -", "a5 - - - f5 - d5 - f5 - a5 - d6 - - -",
        "c#6 - - - - - - - a5 - - - e5 - - -", "c#5 - e5 - a5 - c#6 - e6 - - - - - . .",
    };
    melody(ld, 4, tuneA);
    melody(ld, 12, tuneB);
    melody(ld, 24, tuneA);
    return seq.render(bars, true, Reverb(0.7, 0.5, 1.1), 3.0);
}

// ---- main_1: the calm menu loop, A minor, 88 bpm, 24 bars: pad, plucks, bells, soft drums ------

AudioBuffer menu() {
    Sequencer seq(88.0);
    const int bars = 24;
    std::vector<std::string> symbols;
    // Six rounds of the same four chords make the 24 bars. The closing G leads back to Am both
    // inside the piece and across the loop seam.
    for (int i = 0; i < 6; ++i) symbols.insert(symbols.end(), {"Am", "F", "C", "G"});
    const auto chords = progression(symbols);

    Track& k = seq.addTrack(Track("kick", kick(), 0.55f, 0.0f, 0.1f));
    Track& sh = seq.addTrack(Track("shaker", shaker(), 0.6f, 0.4f, 0.2f));
    Track& b = seq.addTrack(Track("bass", softBass(), 0.9f, 0.0f, 0.0f));
    Track& pd = seq.addTrack(Track("pad", pad(1100.0, 0.24), 0.9f, 0.0f, 0.6f));
    Track& ar = seq.addTrack(Track("plucks", pluck(0.3), 0.8f, -0.3f, 0.5f));
    Track& bl = seq.addTrack(Track("bells", bells(0.5), 1.0f, 0.2f, 0.6f));

    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        pd.at(bar, heldChord(c, 16));
        b.at(bar, bassBar(c.root, "R - - - - - - - r - - - F - - -"));
        ar.at(bar, arpBar(c, "0 . 2 . 4 . 2 . 3 . 2 . 1 . 2 .", 0));
        // Bars 0 to 7 hold only pad, bass and plucks. Kick and shaker enter at bar 8 together with
        // the bells, whose two eight-bar phrases fill the rest of the piece.
        if (bar >= 8) {
            k.at(bar, Pattern::of("x . . . . . . . x . . . . . . ."));
            sh.at(bar, Pattern::of(". . x . . . x . . . x . . . x o"));
        }
    }
    melody(bl, 8, {
        "e5 - - - - - - - c5 - - - d5 - e5 -", "f5 - - - - - - - e5 - - - c5 - - -",
        "g5 - - - - - - - e5 - - - c5 - d5 -", "d5 - - - - - - - - - - - b4 - - -",
        "e5 - - - - - - - a5 - - - g5 - e5 -", "f5 - - - - - - - a5 - - - c6 - - -",
        "b5 - - - - - - - g5 - - - e5 - d5 -", "d5 - - - - - - - - - - - - - - -",
    });
    melody(bl, 16, {
        "a5 - - - g5 - e5 - - - - - c5 - - -", "c5 - - - a4 - c5 - f5 - - - - - - -",
        "e5 - - - g5 - c6 - - - - - b5 - - -", "g5 - - - - - d5 - - - - - - - - -",
        "c6 - - - b5 - a5 - - - - - e5 - - -", "f5 - - - e5 - c5 - - - - - a4 - - -",
        "c5 - - - d5 - e5 - - - - - g5 - - -", "b4 - - - - - - - d5 - - - - - - -",
    });
    return seq.render(bars, true, Reverb(0.85, 0.6, 1.4), 4.0);
}

// ---- win: a short brass fanfare in C major over timpani ----------------------------------------

AudioBuffer win() {
    Sequencer seq(120.0);
    Track& ld = seq.addTrack(Track("brass", brass(0.6), 1.0f, -0.15f, 0.4f));
    Track& hm = seq.addTrack(Track("brass 2", brass(0.45), 0.8f, 0.2f, 0.4f));
    Track& pd = seq.addTrack(Track("pad", pad(2000.0, 0.25), 0.8f, 0.0f, 0.5f));
    Track& b = seq.addTrack(Track("bass", softBass(), 0.5f, 0.0f, 0.1f));
    Track& tp = seq.addTrack(Track("timpani", timpani(), 0.5f, 0.0f, 0.3f));
    Track& cr = seq.addTrack(Track("crash", crash(), 0.7f, 0.3f, 0.4f));
    ld.gapSeconds(0.04);
    hm.gapSeconds(0.04);
    // Both brass parts and the bass share one rhythm in this bar, so a change to it belongs in all
    // three. The second brass plays the next C major chord tone below the lead: e4 under g4, g4
    // under c5, and g5 under the final c6.
    ld.at(0, Pattern::of("g4 . g4 . g4 . c5 - - - e5 - - - g5 -"));
    ld.at(1, Pattern::of("c6! - - - - - - - - - - - - - - -"));
    hm.at(0, Pattern::of("e4 . e4 . e4 . g4 - - - c5 - - - e5 -"));
    hm.at(1, Pattern::of("g5 - - - - - - - - - - - - - - -"));
    pd.at(1, Pattern::of("c4+e4+g4+c5 - - - - - - - - - - - - - - -"));
    b.at(0, Pattern::of("c3 . c3 . c3 . g2 - - - c3 - - - g2 -"));
    b.at(1, Pattern::of("c2 - - - - - - - - - - - - - - -"));
    tp.at(0, Pattern::of("X . x . x . X . . . x . x x x x"));
    tp.at(1, Pattern::of("X . . . . . . . . . . . . . . ."));
    cr.at(1, Pattern::of("X . . . . . . . . . . . . . . ."));
    AudioBuffer out = seq.render(2, false, Reverb(0.8, 0.5, 1.3), 1.5);
    // Fixes the length at two bars plus 1.5 s, the same figure passed to render, so change both
    // together. The resize must come before the fade, which works on the end of the buffer: the
    // last chord rings for 0.7 s past the bar line and then fades over 0.8 s.
    out.resize(seq.framesForBars(2) + static_cast<std::size_t>(1.5 * kSampleRate));
    out.fadeOut(static_cast<std::size_t>(0.8 * kSampleRate));
    return out;
}

// ---- lose: a short falling sting, chromatic brass over darkening chords -------------------------

AudioBuffer lose() {
    // The 6 makes the bar 24 steps long instead of 16, so every line of this piece needs 24
    // tokens. The whole sting is a single bar.
    Sequencer seq(90.0, 6);
    Track& ld = seq.addTrack(Track("brass", brass(0.55), 1.0f, 0.0f, 0.4f));
    Track& pd = seq.addTrack(Track("pad", pad(900.0, 0.24), 0.9f, 0.0f, 0.5f));
    Track& b = seq.addTrack(Track("bass", softBass(), 0.7f, 0.0f, 0.1f));
    Track& tp = seq.addTrack(Track("timpani", timpani(), 0.7f, 0.0f, 0.3f));
    ld.gapSeconds(0.05);
    // The lead reaches c#4 at step 12, a semitone under the d4 still held in the pad. At step 16
    // the pad moves to a2, e3 and a3, which has no third, and the held c#4 supplies it.
    ld.at(0, Pattern::of("e4 - - - d#4 - - - d4 - - - c#4 - - - - - - - - - - -"));
    pd.at(0, Pattern::of("a3+c4+e4 - - - - - - - f3+a3+d4 - - - - - - - a2+e3+a3 - - - - - - -"));
    b.at(0, Pattern::of("a2 - - - - - - - f2 - - - - - - - a1 - - - - - - -"));
    tp.at(0, Pattern::of("X . . . . . . . . . . . . . . . x . . . . . . ."));
    AudioBuffer out = seq.render(1, false, Reverb(0.75, 0.6, 1.2), 1.2);
    // Built like the ending of win: one bar plus the 1.2 s given to render, with the fade taking
    // the last 0.6 s.
    out.resize(seq.framesForBars(1) + static_cast<std::size_t>(1.2 * kSampleRate));
    out.fadeOut(static_cast<std::size_t>(0.6 * kSampleRate));
    return out;
}

}  // namespace

std::vector<SoundRecipe> MusicRecipes::all() {
    // The functions are stored, not called, so listing the recipes renders nothing. The flag in
    // each row matches the one its function passes to render: true for the two fights and the
    // menu, false for win and lose. A mismatch would master a piece under the wrong assumption
    // about its seam.
    return {
        {"music_fighting_1", SoundKind::Music, true, fighting1},
        {"music_fighting_2", SoundKind::Music, true, fighting2},
        {"music_lose", SoundKind::Music, false, lose},
        {"music_main_1", SoundKind::Music, true, menu},
        {"music_win", SoundKind::Music, false, win},
    };
}

}  // namespace bw::sound
