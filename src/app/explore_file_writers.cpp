#include "app/explore_file_writers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/gif/gif_encoder.h"
#include "output/png/png_file.h"

namespace {

class GifFile final : public ExploreGif {
public:
    explicit GifFile(std::FILE* file) : file_(file) {}
    ~GifFile() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    bool begin(int width, int height) { return encoder_.begin(file_, width, height); }
    void picture(const std::uint8_t* pixels, int stride, std::uint64_t start_cs) override {
        encoder_.picture(pixels, stride, start_cs);
    }
    bool finish(std::uint64_t end_cs, std::string& error) override {
        bool ok = encoder_.finish(end_cs);
        if (!ok) error = encoder_.error();
        errno = 0;
        if (std::fclose(file_) != 0 && ok) {
            ok = false;
            error = std::strerror(errno != 0 ? errno : EIO);
        }
        file_ = nullptr;
        return ok;
    }

private:
    std::FILE* file_;
    GifEncoder encoder_;
};

std::unique_ptr<ExploreGif> open_gif(const char* path, int width, int height, std::string& error) {
    errno = 0;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        error = std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    auto gif = std::make_unique<GifFile>(file);
    if (!gif->begin(width, height)) {
        error = "the GIF could not be started";
        return nullptr;
    }
    return gif;
}

}  // namespace

const ExploreWriters EXPLORE_FILE_WRITERS{write_indexed_png, open_gif};
