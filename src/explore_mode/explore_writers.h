// The files explore mode writes, through writers the program links beside
// the core (the PNG and GIF libraries are known only by their own folders).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/screen_image.h"

// An animated GIF being written: pictures in force from a time on, in centiseconds.
class ExploreGif {
public:
    virtual ~ExploreGif() = default;
    virtual void picture(const std::uint8_t* pixels, int stride, std::uint64_t start_cs) = 0;
    // False with the reason when the file could not be written whole.
    virtual bool finish(std::uint64_t end_cs, std::string& error) = 0;
};

struct ExploreWriters {
    // 0 when written, else the errno of what failed.
    int (*write_png)(const char* path, const IndexedImage& image) = nullptr;
    // Null with the reason when the file cannot be opened.
    std::unique_ptr<ExploreGif> (*open_gif)(const char* path, int width, int height, std::string& error) = nullptr;
};
