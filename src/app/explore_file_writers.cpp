/*
 * Gives explore mode its file outputs as one table of functions: a PNG writer, a GIF opener and
 * the two settle functions. A GIF goes through open, begin, its picture calls and then finish,
 * with the encoder writing into the file that output_ holds.
 */
#include "app/explore_file_writers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/explore_settle.h"
#include "output/gif/gif_encoder.h"
#include "output/output_files.h"
#include "output/png/png_file.h"

namespace {

// Written beside its file and renamed over it when whole, as the other outputs.
class GifFile final : public ExploreGif {
public:
    int open(const char* path) { return output_.open(path); }
    bool begin(int width, int height) { return encoder_.begin(output_.file(), width, height); }
    void picture(const std::uint8_t* pixels, int stride, std::uint64_t start_cs) override {
        encoder_.picture(pixels, stride, start_cs);
    }
    bool finish(std::uint64_t end_cs, std::string& error) override {
        if (!encoder_.finish(end_cs)) {
            error = encoder_.error();
            // An encoder failure gives the file up before any commit, so a half-written GIF does
            // not replace one already at the path.
            output_.abandon();
            return false;
        }
        if (const int reason = output_.commit(); reason != 0) {
            error = std::strerror(reason);
            return false;
        }
        return true;
    }

private:
    // Declared before the encoder and so destroyed after it, because the encoder works on the file
    // held here.
    OutputFile output_;
    GifEncoder encoder_;
};

std::unique_ptr<ExploreGif> open_gif(const char* path, int width, int height, std::string& error) {
    auto gif = std::make_unique<GifFile>();
    if (const int reason = gif->open(path); reason != 0) {
        error = std::strerror(reason);
        return nullptr;
    }
    if (!gif->begin(width, height)) {
        error = "the GIF could not be started";
        return nullptr;
    }
    return gif;
}

}  // namespace

const ExploreWriters EXPLORE_FILE_WRITERS{write_indexed_png, open_gif, follow_explore_board, search_explore_settling};
