// AssetGenerator: the run (see AssetGenerator.h).
#include "AssetGenerator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "ArtOutput.h"
#include "BackgroundArt.h"
#include "BattleArt.h"
#include "BitmapFontMaker.h"
#include "EffectArt.h"
#include "EnemyArt.h"
#include "InterfaceArt.h"
#include "ParticleArt.h"
#include "TitleArt.h"
#include "TurretArt.h"
#include "artkit/Canvas.h"
#include "artkit/FileOut.h"
#include "artkit/JpegWriter.h"

namespace bw::art {

// Produces all output in stages: describe lets the art modules fill an ArtOutput, run turns its
// entries into jobs, and worker threads take jobs until none are left. The optional stamp is
// written only after every job has succeeded. Jobs hold pointers into the ArtOutput, so it must
// stay alive and unchanged until the threads are joined.
void AssetGenerator::describe(ArtOutput& out, const std::filesystem::path& fontFile) {
    TurretArt::describe(out);
    EnemyArt::describe(out);
    BattleArt::describe(out);
    EffectArt::describe(out);
    InterfaceArt::describe(out);
    BackgroundArt::describe(out);
    ParticleArt::describe(out);
    BitmapFontMaker::describe(out, fontFile);
    TitleArt::describe(out, fontFile);
}

// Mixes in one byte at a time, xor before multiply, and returns 16 hex digits. A file that is
// empty or cannot be opened yields the starting value, not an error.
std::string AssetGenerator::digestFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::uint64_t h = 1469598103934665603ULL;
    char buf[1 << 16];
    while (in) {
        in.read(buf, sizeof buf);
        // The last block is usually short and sets the stream's fail state, but gcount still tells
        // how many bytes arrived, so the tail is hashed before the loop ends.
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // Without the unsigned cast, bytes from 0x80 up could be sign-extended and change the
            // upper bits of h.
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ULL;
        }
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

int AssetGenerator::run(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    ArtOutput out;
    describe(out, options.fontFile);

    std::vector<std::function<bool(std::string*)>> jobs;
    std::vector<std::string> written;
    const auto& root = options.outRoot;
    for (const auto& [path, sheet] : out.sheets()) {
        SpriteSheetBuilder* s = sheet.get();
        jobs.emplace_back([s, root](std::string* err) { return s->write(root, err); });
        // The stamp opens these paths later, so they must match the names the sheet's write gives
        // its files.
        written.push_back(path + ".png");
        written.push_back(path + ".plist");
    }
    for (const auto& img : out.images()) {
        const ArtOutput::Image* image = &img;
        jobs.emplace_back([image, root](std::string* err) {
            Canvas canvas(image->width, image->height);
            cairo_save(canvas.cr());
            image->draw(canvas.cr());
            cairo_restore(canvas.cr());
            const auto file = root / image->path;
            if (!FileOut::ensureParent(file, err)) return false;
            const auto tmp = FileOut::temporaryFor(file);
            const bool ok = image->format == ArtOutput::Format::Jpeg ? JpegWriter::write(canvas, tmp.string(), 92, err)
                                                                     : canvas.writePng(tmp.string(), err);
            // Commit is reached only when encoding succeeded, so a failed picture stays under its
            // temporary name.
            return ok && FileOut::commit(tmp, file, err);
        });
        written.push_back(img.path);
    }
    for (const auto& [path, content] : out.texts()) {
        const std::string* c = &content;
        const std::string p = path;
        jobs.emplace_back([c, p, root](std::string* err) { return FileOut::writeText(root / p, *c, err); });
        written.push_back(path);
    }
    if (!options.fontFile.empty()) {
        const auto font = options.fontFile;
        jobs.emplace_back([font, root](std::string* err) {
            std::ifstream in(font, std::ios::binary);
            if (!in) {
                *err = font.string() + ": cannot read the font";
                return false;
            }
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return FileOut::writeText(root / "fonts/my_ttf.ttf", bytes, err);
        });
        written.push_back("fonts/my_ttf.ttf");
    }

    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex logMutex;
    auto worker = [&] {
        // The atomic next++ gives each index to exactly one thread. A failed job does not stop the
        // others, so one run reports every failure.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string error;
            if (!jobs[i](&error)) {
                ++failures;
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one
    // worker.
    const unsigned cores = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                               : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    // There are never more threads than jobs: 8 cores and 3 jobs start 3 threads.
    for (unsigned t = 0; t < std::min<unsigned>(cores, static_cast<unsigned>(jobs.size())); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // Leaving here keeps the stamp from being renewed after an incomplete run.
    if (failures > 0) return 1;

    // Sorting makes the stamp's line order independent of the order in which jobs were queued.
    std::sort(written.begin(), written.end());
    if (!options.stampFile.empty()) {
        std::string stamp = "# assetgen output: path size fnv1a64\n";
        for (const auto& p : written) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(root / p, ec);
            stamp += p + " " + std::to_string(ec ? 0 : size) + " " + digestFile(root / p) + "\n";
        }
        std::string error;
        if (!FileOut::writeText(options.stampFile, stamp, &error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu files (%zu sheets, %zu images) in %.2f s\n", written.size(), out.sheets().size(),
                out.images().size(), seconds);
    return 0;
}

} // namespace bw::art
