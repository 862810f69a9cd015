/*
 * Finds the track pictures that are out of date and drives the run that films and finishes them
 * again. Stale compares a hash of each track file with the stored stamp and then tests the picture
 * itself. Refresh deletes the old files, registers the minimaps, runs frames until the generator
 * is done, and has each picture finished before its stamp is written. A stamp therefore stands for
 * a finished picture, and that order has to stay.
 */
#include <engine/core/World.h>
#include <engine/files/SafeFile.h>
#include <engine/log/Log.h>
#include <engine/render/RenderSettings.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/MinimapBuilder.h>
#include <ui/menus/TrackThumbnailCache.h>
#include <ui/menus/TrackThumbnailRig.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace ui {

namespace {

constexpr const char* kThumbnails = "Thumbnails";
// Part of every stamp: bumped whenever the thumbnails' look changes, so that old pictures are filmed again.
constexpr const char* kLookVersion = "look 1";
// The generator films one track in two frames; the rest is slack for its start.
constexpr int kFramesPerTrack = 2;
constexpr int kSpareFrames = 8;

std::filesystem::path PictureFile(const std::filesystem::path& folder, const std::string& id) {
    return folder / (id + ".png");
}

std::filesystem::path StampFile(const std::filesystem::path& folder, const std::string& id) {
    return folder / (id + ".stamp");
}

// FNV-1a over the track file and the look version; nothing when the file cannot be read.
std::optional<std::string> TrackStamp(const std::string& id) {
    std::optional<std::filesystem::path> file = engine::Resources::Resolve(std::string("Tracks/") + id + ".json");
    if (!file) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::uint64_t hash = 14695981039346656037ull;
    // The product is meant to overflow: unsigned arithmetic wraps modulo 2^64, which the hash
    // relies on. The byte has to be unsigned, since a negative char would be sign-extended and
    // disturb the upper bits as well.
    auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        mix(static_cast<unsigned char>(*it));
    }
    for (char c : std::string_view(kLookVersion)) {
        mix(static_cast<unsigned char>(c));
    }
    // Sixteen hex digits with leading zeros, so a hash of 0x1f reads 000000000000001f. Stamps are
    // compared as text, so a change of this format makes every stored one stale.
    return fmt::format("{0:016x}", hash);
}

// Cache files are read as regular files only, never through a link and never waiting on a FIFO.
std::optional<std::string> ReadStamp(const std::filesystem::path& file) {
    engine::SafeFile::ReadOptions options;
    options.maxBytes = 4096;
    std::optional<std::string> text = engine::SafeFile::Read(file, options);
    if (!text) {
        return std::nullopt;
    }
    // FinishThumbnail ends the stamp with a newline, which is cut off here. Without one, find
    // returns npos and substr keeps the whole text.
    return text->substr(0, text->find('\n'));
}

// The cache only ever holds finished thumbnails; anything larger is not ours and is filmed again.
engine::PictureLimits ThumbnailLimits() {
    return engine::PictureLimits{TrackThumbnailRig::kThumbnailSize, false};
}

// The filmed picture replaced by the finished thumbnail (never half a picture, see Texture::SavePng), then the
// stamp. False after one error line.
bool FinishThumbnail(const std::filesystem::path& folder, const std::string& id, const std::string& stamp) {
    std::filesystem::path picture = PictureFile(folder, id);
    if (!engine::SafeFile::RegularFileSize(picture)) {
        engine::Log::Error("Track thumbnail {0}: the track made no picture (see above), the race shows none", id);
        return false;
    }
    try {
        engine::Texture filmed =
            engine::Texture::LoadFromFile(picture, engine::PictureLimits{TrackThumbnailRig::kRenderSize, false});
        TrackThumbnailRig::Finish(filmed).SavePng(picture);
        // Written last: if loading, finishing or saving throws, this is skipped, and the missing
        // stamp makes Stale name the track at the next start.
        engine::SafeFile::Replace(StampFile(folder, id), stamp + '\n', 0644);
        return true;
    } catch (const std::exception& failure) {
        engine::Log::Error("Track thumbnail {0}: {1}", id, failure.what());
        return false;
    }
}

} // namespace

std::filesystem::path TrackThumbnailCache::CacheRoot(const std::filesystem::path& dataFolder) {
    return dataFolder / "cache";
}

std::vector<std::string> TrackThumbnailCache::ShippedTracks() {
    std::vector<std::string> ids;
    std::error_code error;
    std::filesystem::path folder = engine::Resources::AssetsRoot() / "Tracks";
    // The error-code forms turn a missing folder into an empty list instead of an exception, and
    // an error on the way ends the walk with the ids found so far. Directory order is unspecified,
    // hence the sort below.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".json" && MenuUtils::IsPlainFileName(it->path().stem().string())) {
            ids.push_back(it->path().stem().string());
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::string> TrackThumbnailCache::Stale(const std::filesystem::path& thumbnailFolder,
                                                    const std::vector<std::string>& trackIds) {
    std::vector<std::string> stale;
    for (const std::string& id : trackIds) {
        std::optional<std::string> expected = TrackStamp(id);
        std::optional<std::string> stamp = ReadStamp(StampFile(thumbnailFolder, id));
        std::filesystem::path picture = PictureFile(thumbnailFolder, id);
        // A track file that cannot be read has no expected stamp and counts as stale too. Decoding
        // the picture is left to the other branch, so it is tried just for pictures whose stamp
        // already matches.
        if (!expected || !stamp || *stamp != *expected || !engine::SafeFile::RegularFileSize(picture)) {
            stale.push_back(id);
        } else if (!engine::Texture::Decodes(picture, ThumbnailLimits())) {
            engine::Log::Warning("Track thumbnail {0} is damaged: filming it again", picture.string());
            stale.push_back(id);
        }
    }
    return stale;
}

TrackThumbnailCache::Report TrackThumbnailCache::Refresh(engine::FrameLoop& loop, engine::Renderer& renderer,
                                                         const std::filesystem::path& cacheRoot) {
    Report report;
    std::filesystem::path folder = cacheRoot / kThumbnails;
    std::vector<std::string> tracks = ShippedTracks();
    std::vector<std::string> stale = Stale(folder, tracks);
    for (const std::string& id : tracks) {
        if (std::find(stale.begin(), stale.end(), id) == stale.end()) {
            report.reused.push_back(id);
        }
    }
    // With nothing stale, no rig is built and no frame is run.
    if (!stale.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            engine::Log::Error("Track thumbnails: cannot make the folder {0}: {1}", folder.string(), error.message());
            return report;
        }
        for (const std::string& id : stale) {
            // A picture without its stamp is filmed again next time, whatever stops this run; and an old picture
            // must not pass for a new one when filming it fails.
            std::filesystem::remove(StampFile(folder, id), error);
            std::filesystem::remove(PictureFile(folder, id), error);
            // Has to come before the frames run: ShowMinimap loads the minimap by name, and a
            // track without one gets no picture.
            MinimapBuilder::Register(id);
        }
        auto began = std::chrono::steady_clock::now();
        engine::RenderSettings& settings = engine::RenderSettings::Current();
        // Fog belongs to the current render settings, not to the rig, so the old value is kept and
        // put back after filming.
        bool fog = settings.fog;
        settings.fog = false;
        TrackThumbnailGenerator& generator = TrackThumbnailRig::Build(renderer, folder, stale);
        engine::GameObject& rig = generator.gameObject();
        // Build hands the rig over inactive; switching it on is what lets the generator's Start
        // begin the batch.
        rig.SetActive(true);
        // Three stale tracks allow 3 * 2 + 8 = 14 frames. The limit ends the loop even when the
        // generator never reports completion, and FinishThumbnail then logs the tracks left
        // without a picture.
        int frameLimit = static_cast<int>(stale.size()) * kFramesPerTrack + kSpareFrames;
        for (int frame = 0; frame < frameLimit && !generator.IsComplete(); ++frame) {
            loop.RunFrame(engine::Time::kHeadlessFrameTime);
        }
        engine::DestroyImmediate(&rig);
        settings.fog = fog;
        for (const std::string& id : stale) {
            // A track that gets no stamp or fails to finish is left out of the rendered list; the
            // others still go ahead.
            std::optional<std::string> stamp = TrackStamp(id);
            if (stamp && FinishThumbnail(folder, id, *stamp)) {
                report.rendered.push_back(id);
            }
        }
        report.renderMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        engine::Log::Info("Track thumbnails: {0} filmed in {1:.0f} ms, {2} kept, in {3}", report.rendered.size(),
                          report.renderMilliseconds, report.reused.size(), folder.string());
    }
    // Also reached when nothing was stale, since the kept pictures have to be found too.
    MenuSprites::SetGeneratedFolder(cacheRoot);
    return report;
}

} // namespace ui
