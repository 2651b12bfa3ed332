#include "output/gif/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "machine/changed_area.h"
#include "machine/palette.h"

namespace {

constexpr int COLOURS = 16;
constexpr std::uint64_t MAX_DELAY_CS = 0xFFFF;  // the format's delay field

// Where giflib's output goes: the file, or a buffer for an image coded on trial.
struct Sink {
    std::FILE* file = nullptr;
    std::vector<std::uint8_t> bytes;
    std::uint64_t written = 0;
    int error = 0;  // errno of the first failed write
};

int write_to_sink(GifFileType* gif, const GifByteType* data, int length) {
    auto* sink = static_cast<Sink*>(gif->UserData);
    if (length <= 0) return 0;
    if (sink->file == nullptr) {
        sink->bytes.insert(sink->bytes.end(), data, data + length);
        return length;
    }
    if (sink->error != 0) return 0;
    if (std::fwrite(data, 1, static_cast<std::size_t>(length), sink->file) != static_cast<std::size_t>(length)) {
        sink->error = errno != 0 ? errno : EIO;
        return 0;
    }
    sink->written += static_cast<std::uint64_t>(length);
    return length;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

ColorMapObject* make_palette() {
    GifColorType colours[COLOURS];
    for (int i = 0; i < COLOURS; ++i) colours[i] = {PALETTE[i].r, PALETTE[i].g, PALETTE[i].b};
    return GifMakeMapObject(COLOURS, colours);
}

}  // namespace

struct GifEncoder::State {
    int width = 0;
    int height = 0;
    Sink out;
    GifFileType* gif = nullptr;
    // Each frame is coded twice on trial, opaque and with a transparent
    // index, into scratch files whose headers are dropped; the smaller one's
    // image bytes are copied into the file.
    Sink trial_sink[2];
    GifFileType* trial[2] = {nullptr, nullptr};
    std::vector<std::uint8_t> canvas;   // what a decoder shows after the frames written so far
    std::vector<std::uint8_t> pending;  // the picture waiting to learn its delay
    std::vector<std::uint8_t> coded;    // the rectangle as coded, row by row
    bool has_pending = false;
    bool first = true;
    std::uint64_t pending_cs = 0;
    std::string error;
    GifStats stats;

    ~State() {
        for (auto*& t : trial) {
            if (t != nullptr) EGifCloseFile(t, nullptr);
            t = nullptr;
        }
        if (gif != nullptr) {
            // Abandoned without finish(): free giflib's state, write nothing more.
            out.error = out.error != 0 ? out.error : EIO;
            EGifCloseFile(gif, nullptr);
        }
    }

    bool fail(const char* what, int code) {
        if (error.empty()) {
            if (out.error != 0) error = std::strerror(out.error);
            else error = std::string(what) + ": " + (GifErrorString(code) != nullptr ? GifErrorString(code) : "failed");
        }
        return false;
    }

    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); }

    Rect changed() const {
        const PixelArea a = changed_area(pending.data(), canvas.data(), width, height, width);
        if (a.empty()) return {};
        return {a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
    }

    // Codes the rectangle of `coded` on trial file i; its image bytes or null.
    const std::vector<std::uint8_t>* code_on_trial(int i, const Rect& r) {
        Sink& sink = trial_sink[i];
        sink.bytes.clear();
        if (EGifPutImageDesc(trial[i], r.x, r.y, r.w, r.h, false, nullptr) == GIF_ERROR) return nullptr;
        for (int y = 0; y < r.h; ++y)
            if (EGifPutLine(trial[i], &coded[static_cast<std::size_t>(y) * static_cast<std::size_t>(r.w)], r.w) == GIF_ERROR)
                return nullptr;
        return &sink.bytes;
    }

    // One image: the rectangle r of `pending`, shown for delay_cs.
    bool emit(const Rect& r, std::uint64_t delay_cs) {
        coded.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
        // Colours of the pixels that change, and whether any in the rectangle do not.
        unsigned used = 0;
        bool some_unchanged = false;
        std::size_t k = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x, ++k) {
                const std::uint8_t p = pending[at(x, y)];
                coded[k] = p;
                if (p != canvas[at(x, y)] || first) used |= 1u << p;
                else some_unchanged = true;
            }
        }
        const std::vector<std::uint8_t>* opaque = code_on_trial(0, r);
        if (opaque == nullptr) return fail("GIF image", trial[0]->Error);
        const std::vector<std::uint8_t>* chosen = opaque;
        int transparent = NO_TRANSPARENT_COLOR;
        if (some_unchanged && used != (1u << COLOURS) - 1) {
            int t = 0;
            while ((used >> t) & 1u) ++t;
            k = 0;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x, ++k)
                    if (pending[at(x, y)] == canvas[at(x, y)]) coded[k] = static_cast<std::uint8_t>(t);
            const std::vector<std::uint8_t>* see_through = code_on_trial(1, r);
            if (see_through == nullptr) return fail("GIF image", trial[1]->Error);
            if (see_through->size() < opaque->size()) {
                chosen = see_through;
                transparent = t;
            }
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(delay_cs);
        control.TransparentColor = transparent;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR)
            return fail("GIF frame", gif->Error);
        // The image bytes as coded on trial: descriptor, code size, data blocks.
        if (write_to_sink(gif, chosen->data(), static_cast<int>(chosen->size())) != static_cast<int>(chosen->size()))
            return fail("GIF frame", E_GIF_ERR_WRITE_FAILED);
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(&canvas[at(r.x, y)], &pending[at(r.x, y)], static_cast<std::size_t>(r.w));
        first = false;
        ++stats.frames;
        return true;
    }

    bool write_pending(std::uint64_t until_cs) {
        std::uint64_t delay = until_cs - pending_cs;
        Rect r = first ? Rect{0, 0, width, height} : changed();
        if (r.empty()) r = {0, 0, 1, 1};  // nothing new to show, but the time must pass
        // Longer than the format holds: the rest in one-pixel frames that change nothing.
        while (delay > MAX_DELAY_CS) {
            if (!emit(r, MAX_DELAY_CS)) return false;
            delay -= MAX_DELAY_CS;
            r = {0, 0, 1, 1};
        }
        return emit(r, delay);
    }
};

GifEncoder::GifEncoder() : state_(std::make_unique<State>()) {}
GifEncoder::~GifEncoder() = default;

std::uint8_t GifEncoder::aspect_byte(int numerator, int denominator) {
    if (numerator <= 0 || denominator <= 0 || numerator == denominator) return 0;
    // The format stores (aspect x 64 - 15), rounded, 1 to 255.
    const long long value = (128LL * numerator - 30LL * denominator + denominator) / (2LL * denominator);
    return static_cast<std::uint8_t>(std::clamp<long long>(value, 1, 255));
}

bool GifEncoder::begin(std::FILE* file, int width, int height, int aspect_numerator, int aspect_denominator) {
    State& s = *state_;
    s.width = width;
    s.height = height;
    s.out.file = file;
    const auto area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    s.canvas.assign(area, 0);
    s.pending.assign(area, 0);
    int code = 0;
    ColorMapObject* palette = make_palette();
    if (palette == nullptr) return s.fail("GIF palette", E_GIF_ERR_NOT_ENOUGH_MEM);
    for (int i = 0; i < 2; ++i) {
        s.trial[i] = EGifOpen(&s.trial_sink[i], write_to_sink, &code);
        if (s.trial[i] == nullptr || EGifPutScreenDesc(s.trial[i], width, height, 4, 0, palette) == GIF_ERROR) {
            GifFreeMapObject(palette);
            return s.fail("GIF coder", s.trial[i] != nullptr ? s.trial[i]->Error : code);
        }
        s.trial_sink[i].bytes.clear();  // the scratch header is never used
    }
    s.gif = EGifOpen(&s.out, write_to_sink, &code);
    if (s.gif == nullptr) {
        GifFreeMapObject(palette);
        return s.fail("GIF file", code);
    }
    EGifSetGifVersion(s.gif, true);
    // giflib writes the aspect byte from this field and never sets it itself (0: none given).
    s.gif->AspectByte = aspect_byte(aspect_numerator, aspect_denominator);
    const bool header = EGifPutScreenDesc(s.gif, width, height, 4, 0, palette) != GIF_ERROR;
    GifFreeMapObject(palette);
    if (!header) return s.fail("GIF header", s.gif->Error);
    // The application extension that makes players loop for ever (count 0).
    static const GifByteType LOOP_NAME[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType LOOP_FOREVER[] = {1, 0, 0};
    if (EGifPutExtensionLeader(s.gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(s.gif, sizeof LOOP_NAME, LOOP_NAME) == GIF_ERROR ||
        EGifPutExtensionBlock(s.gif, sizeof LOOP_FOREVER, LOOP_FOREVER) == GIF_ERROR ||
        EGifPutExtensionTrailer(s.gif) == GIF_ERROR)
        return s.fail("GIF loop", s.gif->Error);
    return true;
}

void GifEncoder::picture(const std::uint8_t* pixels, int stride, std::uint64_t start_cs) {
    State& s = *state_;
    if (s.gif == nullptr || !s.error.empty()) return;
    s.stats.pixels_seen += static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(s.height);
    const auto row_bytes = static_cast<std::size_t>(s.width);
    if (s.has_pending) {
        bool same = true;
        for (int y = 0; y < s.height && same; ++y)
            same = std::memcmp(&s.pending[s.at(0, y)], pixels + static_cast<std::ptrdiff_t>(y) * stride, row_bytes) == 0;
        if (same) return;  // the picture before simply lasts longer
        if (!s.write_pending(std::max(start_cs, s.pending_cs))) return;
    }
    for (int y = 0; y < s.height; ++y) std::memcpy(&s.pending[s.at(0, y)], pixels + static_cast<std::ptrdiff_t>(y) * stride, row_bytes);
    s.pending_cs = std::max(start_cs, s.pending_cs);
    s.has_pending = true;
}

bool GifEncoder::finish(std::uint64_t end_cs) {
    State& s = *state_;
    if (s.gif == nullptr) return s.fail("GIF file", E_GIF_ERR_NOT_WRITEABLE);
    if (s.error.empty()) {
        if (!s.has_pending) {  // a picture is needed: the blank screen
            std::fill(s.pending.begin(), s.pending.end(), std::uint8_t{0});
            s.pending_cs = std::min(end_cs, s.pending_cs);
            s.has_pending = true;
        }
        s.write_pending(std::max(end_cs, s.pending_cs));
        s.has_pending = false;
    }
    int code = 0;
    const bool closed = EGifCloseFile(s.gif, &code) != GIF_ERROR;  // writes the trailer
    s.gif = nullptr;
    if (s.error.empty() && !closed) s.fail("GIF trailer", code);
    if (s.error.empty() && std::fflush(s.out.file) != 0) {
        s.out.error = errno != 0 ? errno : EIO;
        s.fail("GIF file", E_GIF_ERR_WRITE_FAILED);
    }
    s.stats.bytes = s.out.written;
    return s.error.empty();
}

const std::string& GifEncoder::error() const { return state_->error; }
const GifStats& GifEncoder::stats() const {
    state_->stats.bytes = state_->out.written;
    return state_->stats;
}
