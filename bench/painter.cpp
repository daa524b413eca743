// Costs of the drawing the windows do most: clearing a 640 x 200 window,
// a row of 256 step images blended in, and short labels; the ones taking a
// scale draw the same logical picture into a target of that scale.

#include <benchmark/benchmark.h>

#include <vector>

#include <Font.h>
#include <Painter.h>

namespace {

// w x h logical pixels at a scale.
struct Buffer {
    // Size in device pixels, the logical size times the scale: 640 x 200 at scale 2 gives 1280 x
    // 400. These stay declared before bytes, whose initializer reads width and height; members are
    // initialized in declaration order.
    int32 width, height, scale;
    std::vector<uint8> bytes;
    Buffer(int32 w, int32 h, int32 s = 1)
        : width(w * s), height(h * s), scale(s), bytes(static_cast<size_t>(width) * height * 4, 0xff)
    {
    }
    // The target points into bytes rather than owning a copy, so the buffer has to outlive what
    // draws through it. Rows are packed, four bytes a pixel with no padding.
    PixelTarget Target() { return {bytes.data(), width, height, width * 4, B_RGBA32, scale}; }
};

void BM_FillRect640x200(benchmark::State& state)
{
    Buffer buffer(640, 200);
    Painter painter(buffer.Target());
    painter.SetHighColor({216, 216, 216, 255});
    painter.SetDrawingMode(static_cast<drawing_mode>(state.range(0)));
    for (auto _ : state) {
        // BRect edges are inclusive: 0 to 639 covers 640 pixels, 0 to 199 covers 200 rows.
        painter.FillRect(BRect(0, 0, 639, 199));
        // Makes the compiler treat the pixels as read, so it cannot drop the fill as a dead store.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 200);
    state.SetLabel(state.range(0) == B_OP_COPY ? "copy, pixels/s" : "alpha, pixels/s");
}
// Each Arg registers a separate run, and its value comes back through state.range(0) to choose
// both mode and label.
BENCHMARK(BM_FillRect640x200)->Arg(B_OP_COPY)->Arg(B_OP_ALPHA);

void BM_FillRect640x200Scaled(benchmark::State& state)
{
    Buffer buffer(640, 200, static_cast<int32>(state.range(0)));
    Painter painter(buffer.Target());
    painter.SetHighColor({216, 216, 216, 255});
    for (auto _ : state) {
        // The rectangle stays logical at every scale; at scale 3 it stands for 1920 x 600 device
        // pixels, nine times those at scale 1.
        painter.FillRect(BRect(0, 0, 639, 199));
        benchmark::ClobberMemory();
    }
    // One item is a whole window, not a pixel, so the rates at different scales compare the same
    // picture.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("copy, windows/s");
}
BENCHMARK(BM_FillRect640x200Scaled)->Arg(1)->Arg(2)->Arg(3);

void BM_RowOf256Bitmaps16x15Alpha(benchmark::State& state)
{
    // Wide enough for 256 images side by side: the last starts at x = 4080 and ends at 4095.
    Buffer buffer(256 * 16, 15);
    Painter painter(buffer.Target());
    painter.SetDrawingMode(B_OP_ALPHA);
    painter.SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
    std::vector<uint8> step(16 * 15 * 4);
    for (size_t i = 0; i < step.size(); i += 4) {
        step[i] = 40;
        step[i + 1] = 80;
        step[i + 2] = 160;
        // i advances by four, so alpha runs 0, 4, up to 252 and repeats every 64 pixels. The blend
        // thus meets fully transparent and partly transparent pixels, but no fully opaque one.
        step[i + 3] = static_cast<uint8>(i % 256);
    }
    const BRect bounds(0, 0, 15, 14);
    for (auto _ : state) {
        for (int32 i = 0; i < 256; i++)
            painter.DrawBitmap(step.data(), 16 * 4, B_RGBA32, bounds, BPoint(i * 16, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256);
    state.SetLabel("bitmaps/s");
}
BENCHMARK(BM_RowOf256Bitmaps16x15Alpha);

// The step images at the target's density, copied pixel for pixel.
void BM_RowOf256Bitmaps16x15AlphaScaled(benchmark::State& state)
{
    const int32 scale = static_cast<int32>(state.range(0));
    Buffer buffer(256 * 16, 15, scale);
    Painter painter(buffer.Target());
    painter.SetDrawingMode(B_OP_ALPHA);
    painter.SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
    // Both dimensions grow with the scale: at 2 the image is 32 x 30 pixels, 3840 bytes.
    std::vector<uint8> step(static_cast<size_t>(16 * scale) * 15 * scale * 4);
    for (size_t i = 0; i < step.size(); i += 4) {
        step[i] = 40;
        step[i + 1] = 80;
        step[i + 2] = 160;
        step[i + 3] = static_cast<uint8>(i % 256);
    }
    const BRect bounds(0, 0, 15, 14);
    for (auto _ : state) {
        // The row stride counts device pixels, 128 bytes at scale 2, while bounds and positions
        // stay logical.
        for (int32 i = 0; i < 256; i++)
            painter.DrawBitmap(step.data(), 16 * scale * 4, B_RGBA32, bounds, BPoint(i * 16, 0), scale);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256);
    state.SetLabel("bitmaps/s");
}
BENCHMARK(BM_RowOf256Bitmaps16x15AlphaScaled)->Arg(1)->Arg(2)->Arg(3);

void BM_DrawStringLabel(benchmark::State& state)
{
    Buffer buffer(98, 18);
    Painter painter(buffer.Target());
    BFont font;
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    font.SetSize(9.5f);
    painter.SetFont(font);
    painter.SetDrawingMode(B_OP_OVER);
    painter.SetHighColor({0, 0, 0, 255});
    for (auto _ : state) {
        painter.DrawString("Acoustic Snare", -1, BPoint(5, 11));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("strings/s");
}
BENCHMARK(BM_DrawStringLabel);

void BM_DrawStringLabelScaled(benchmark::State& state)
{
    Buffer buffer(98, 18, static_cast<int32>(state.range(0)));
    Painter painter(buffer.Target());
    BFont font;
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    // The size stays 9.5 at every scale; only the target changes.
    font.SetSize(9.5f);
    painter.SetFont(font);
    painter.SetDrawingMode(B_OP_OVER);
    painter.SetHighColor({0, 0, 0, 255});
    for (auto _ : state) {
        painter.DrawString("Acoustic Snare", -1, BPoint(5, 11));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("strings/s");
}
BENCHMARK(BM_DrawStringLabelScaled)->Arg(1)->Arg(2)->Arg(3);

// A file name in kana the Swiss face lacks, drawn from a fallback face.
void BM_DrawStringFallbackLabel(benchmark::State& state)
{
    Buffer buffer(98, 18);
    Painter painter(buffer.Target());
    painter.SetFont(*be_plain_font);
    painter.SetDrawingMode(B_OP_OVER);
    painter.SetHighColor({0, 0, 0, 255});
    for (auto _ : state) {
        // Three characters of three UTF-8 bytes each. A hex escape takes in every hex digit after
        // it, so the last one ends only because a dot follows.
        painter.DrawString("\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0.tbx", -1, BPoint(5, 11));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("strings/s");
}
BENCHMARK(BM_DrawStringFallbackLabel);

void BM_StringWidth(benchmark::State& state)
{
    // Measures text without a painter or a buffer; DoNotOptimize keeps the otherwise unused width
    // from being optimized away.
    for (auto _ : state)
        benchmark::DoNotOptimize(be_bold_font->StringWidth("Song:  /home/someone/music/a song.tbrx"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringWidth);

}   // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
