// An animated GIF of 16-colour indexed pictures, looping for ever. Each frame
// holds only the rectangle that changed since the one before (its unchanged
// pixels transparent when that codes smaller), a picture identical to the one
// before lengthens that one's delay, and the delays, in centiseconds, come
// from exact times, so that they add up to the whole without drifting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct GifStats {
    std::uint64_t frames = 0;         // images written
    std::uint64_t pixels_seen = 0;    // width x height of every picture handed in
    std::uint64_t bytes = 0;          // written to the file so far
};

class GifEncoder {
public:
    GifEncoder();
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // Starts the file (which stays the caller's to close): width x height
    // pixels, the 16-colour palette, the loop. A pixel aspect (width over
    // height) other than 1 goes into the header as the nearest the format holds.
    bool begin(std::FILE* file, int width, int height, int aspect_numerator = 1, int aspect_denominator = 1);

    // The picture in force from start_cs (centiseconds from the start, never
    // decreasing) until the next one: width x height indices, rows stride apart.
    void picture(const std::uint8_t* pixels, int stride, std::uint64_t start_cs);

    // The last picture lasts until end_cs; writes the rest and the trailer.
    // False when a write failed: error() says why.
    bool finish(std::uint64_t end_cs);

    const std::string& error() const;
    const GifStats& stats() const;

    // The header's aspect byte for a pixel aspect: 0 (none given) for square pixels.
    static std::uint8_t aspect_byte(int numerator, int denominator);

private:
    struct State;
    std::unique_ptr<State> state_;
};
