/*
 * Decodes a whole GIF with giflib and lays its frames one after another on a single canvas of
 * colour indices, keeping a copy of the canvas for each. A file that cannot be opened or decoded
 * returns early with the error text and ok still false. The disposal mode is reported with each
 * frame but not applied to the canvas.
 */
#include "testkit/gif_reader.h"

#include <gif_lib.h>

#include <cstring>

// GIF delays are hundredths of a second: 5, 5 and 10 add up to 20, a fifth of a second.
int GifRead::total_cs() const {
    int total = 0;
    for (const auto& f : frames) total += f.delay_cs;
    return total;
}

GifRead read_gif(const std::string& path) {
    GifRead out;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr) {
        out.error = GifErrorString(code);
        return out;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        // The error code lives in the decoder's structure, so its text is fetched before the
        // close.
        out.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, nullptr);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.aspect_byte = gif->AspectByte;
    if (gif->SColorMap != nullptr) {
        out.colours = gif->SColorMap->ColorCount;
        for (int i = 0; i < out.colours; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            out.palette.insert(out.palette.end(), {c.Red, c.Green, c.Blue});
        }
    }
    IndexedImage canvas;
    canvas.width = out.width;
    canvas.height = out.height;
    // The canvas starts as index 0, so whatever no frame has painted reads as 0.
    canvas.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // Stops one short of the last block, because the loop count sits in the block after the
        // NETSCAPE one.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                out.loops = true;
                // The count is stored low byte first: bytes 1, 44, 1 give 44 + 256 = 300.
                if (data.ByteCount >= 3 && data.Bytes[0] == 1) out.loop_count = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock control{};
        // A frame without a control block keeps this value; the zero from the braces would make
        // index 0 transparent.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        GifFrameRead frame;
        frame.delay_cs = control.DelayTime;
        frame.transparent = control.TransparentColor;
        frame.disposal = control.DisposalMode;
        const GifImageDesc& d = image.ImageDesc;
        frame.left = d.Left;
        frame.top = d.Top;
        frame.width = d.Width;
        frame.height = d.Height;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int p = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
                if (p == frame.transparent) continue;
                const int cx = d.Left + x, cy = d.Top + y;
                if (cx < out.width && cy < out.height) canvas.pixels[static_cast<std::size_t>(cy) * out.width + cx] = static_cast<std::uint8_t>(p);
            }
        }
        // Copied, not moved, since the next frame is drawn over the same canvas.
        frame.picture = canvas;
        out.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, nullptr);
    out.ok = true;
    return out;
}
