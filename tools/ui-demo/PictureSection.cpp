// The demo's picture sheet: all pictures of the program, fetched by name as
// the program fetches them, each labelled with its name, on the tiled
// background the program's windows stand on.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "Bitmap.h"
#include "DemoSection.h"
#include "Font.h"
#include "View.h"
#include "Window.h"

namespace {

// In the order the catalogue lists them, related pictures side by side.
std::vector<std::string> PictureNames()
{
    std::vector<std::string> names{"hgpattern", "about:oben", "about:logo", "button_instr",
        "dropfield", "toolbar_hg", "display", "knob", "skala", "cursor_pfeil", "sidegrip0",
        "sidegrip1", "play0", "play1", "stop0", "stop1", "pause0", "pause1", "trash0", "trash1",
        "note_on", "note_off", "rubber", "velocity", "transpose", "stereo", "1mousebutton",
        "2mousebuttons1", "2mousebuttons2", "3mousebuttons1", "3mousebuttons2",
        "3mousebuttons3", "nr_leer", "nr_leer_active"};
    for (int32 number = 1; number <= 12; number++)
        names.push_back(std::to_string(number) + "_normal");
    for (int32 number = 1; number <= 12; number++)
        names.push_back(std::to_string(number) + "_active");
    return names;
}

constexpr float kSheetWidth = 860;
constexpr float kMargin = 14;
constexpr float kGap = 14;
constexpr float kLabelGap = 4;

struct SheetItem {
    std::string name;
    std::unique_ptr<BBitmap> bitmap;
    BPoint picture;   // top left of the picture
    BPoint label;     // base line start of the label
};

class PictureSheetView : public BView {
public:
    PictureSheetView()
        : BView(BRect(0, 0, kSheetWidth - 1, 99), "sheet", B_FOLLOW_ALL, B_WILL_DRAW),
          fBackground(App::FetchResourceBitmap("hgpattern"))
    {
        fFont = *be_plain_font;
        fFont.SetSize(10);
        for (const std::string& name : PictureNames())
            fItems.push_back(SheetItem{name, App::FetchResourceBitmap(name.c_str()), BPoint(), BPoint()});
        ResizeTo(kSheetWidth - 1, LayOut() - 1);
    }

    void AttachedToWindow() override
    {
        SetViewBitmap(fBackground.get());
        SetFont(&fFont);
    }

    void Draw(BRect) override
    {
        SetDrawingMode(B_OP_ALPHA);
        SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
        for (const SheetItem& item : fItems) {
            if (item.bitmap == nullptr)
                continue;
            DrawFrame(item);
            DrawBitmap(item.bitmap.get(), item.picture);
            DrawLabel(item);
        }
    }

private:
    float WidthOf(const SheetItem& item) const
    {
        float picture = item.bitmap ? item.bitmap->Bounds().Width() + 1 : 0;
        return std::max(picture, std::ceil(fFont.StringWidth(item.name.c_str())));
    }

    float HeightOf(const SheetItem& item) const
    {
        return item.bitmap ? item.bitmap->Bounds().Height() + 1 : 0;
    }

    // Places the items in rows, left to right, each picture above its
    // label; answers the height the sheet needs.
    float LayOut()
    {
        font_height height;
        fFont.GetHeight(&height);
        const float labelHeight = std::ceil(height.ascent + height.descent);
        float x = kMargin;
        float top = kMargin;
        float rowHeight = 0;
        for (SheetItem& item : fItems) {
            float width = WidthOf(item);
            if (x > kMargin && x + width > kSheetWidth - kMargin) {
                top += rowHeight + kLabelGap + labelHeight + kGap;
                x = kMargin;
                rowHeight = 0;
            }
            item.picture = BPoint(x, top);
            item.label = BPoint(x, 0);
            rowHeight = std::max(rowHeight, HeightOf(item));
            x += width + kGap;
        }
        // Labels of one row share a base line below the row's tallest picture.
        float labelsTop = kMargin;
        for (size_t first = 0; first < fItems.size();) {
            size_t end = first;
            float tallest = 0;
            while (end < fItems.size() && fItems[end].picture.y == fItems[first].picture.y)
                tallest = std::max(tallest, HeightOf(fItems[end++]));
            labelsTop = fItems[first].picture.y + tallest + kLabelGap;
            for (size_t index = first; index < end; index++)
                fItems[index].label.y = labelsTop + std::ceil(height.ascent);
            first = end;
        }
        return labelsTop + labelHeight + kMargin;
    }

    // A thin dark outline, so that a picture's own edge shows on the
    // background it was made for.
    void DrawFrame(const SheetItem& item)
    {
        BRect frame = item.bitmap->Bounds().OffsetToCopy(item.picture).InsetByCopy(-1, -1);
        SetHighColor(8, 16, 48, 110);
        StrokeRect(frame);
    }

    void DrawLabel(const SheetItem& item)
    {
        SetHighColor(0, 0, 24, 200);
        DrawString(item.name.c_str(), item.label + BPoint(1, 1));
        SetHighColor(240, 244, 255);
        DrawString(item.name.c_str(), item.label);
    }

    BFont fFont;
    std::unique_ptr<BBitmap> fBackground;
    std::vector<SheetItem> fItems;
};

BWindow* OpenPictureSection(BPoint leftTop)
{
    auto* sheet = new PictureSheetView();
    BRect frame = sheet->Bounds().OffsetToCopy(leftTop);
    auto* window = new BWindow(frame, "Pictures", B_TITLED_WINDOW,
        B_NOT_RESIZABLE | B_QUIT_ON_WINDOW_CLOSE);
    window->AddChild(sheet);
    window->Show();
    return window;
}

}   // namespace

TBX_DEMO_SECTION("pictures", OpenPictureSection);
