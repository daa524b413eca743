// The instrument palette (all sixty buttons, in five columns), and beside it
// a few pattern rows with their instrument buttons and the drop field below
// them. Pressing a button names the sound it would play; dragging one onto
// a row's button changes that row's instrument, onto the drop field it adds
// a row. A status line names the last message.

#include <string>

#include "DrumsetButton.h"
#include "DrumsetDropField.h"
#include "GallerySection.h"
#include "MessageCodes.h"
#include "StatusText.h"
#include "View.h"

namespace {

constexpr int32 kPaletteRows = 12;
constexpr float kPitchX = 97;   // neighbouring buttons share their outline
constexpr float kPitchY = 17;
constexpr float kMargin = 5;
constexpr float kRowHeight = 19;
constexpr int32 kFirstRowKeys[] = {36, 42};
// The eighth row covers 138 to 156 (5 + 7 * 19, then 18 more), well above the drop field, whose
// bottom edge is at 209.
constexpr int32 kMaxRows = 8;

std::string key_text(int32 key)
{
    // A key without an instrument name gives just its number, as in "key 36"; otherwise the name
    // follows in brackets.
    const char* name = instrument_name(key);
    return "key " + std::to_string(key) + (name != nullptr ? std::string(" (") + name + ")" : "");
}

class DrumsetSectionView;

// The palette, as the Drumset window arranges it: down the columns.
class GalleryPalette : public BView {
public:
    GalleryPalette(BPoint leftTop, DrumsetSectionView* section)
        : BView(BRect(leftTop.x, leftTop.y,
                    leftTop.x + kPitchX * (kPaletteCount / kPaletteRows) + 2 * kMargin,
                    leftTop.y + kPitchY * kPaletteRows + 2 * kMargin),
              "main", B_FOLLOW_NONE, 0),
          fSection(section)
    {
        SetViewColor(B_TRANSPARENT_COLOR);
    }
    void AttachedToWindow() override
    {
        // Keys run down a column before moving right: button 13 is in column 1, row 1, so its
        // corner is at 102, 22.
        for (int32 i = 0; i < kPaletteCount; i++) {
            BRect frame = kDrumsetButtonBounds;
            frame.OffsetTo(kPitchX * (i / kPaletteRows) + kMargin,
                kPitchY * (i % kPaletteRows) + kMargin);
            AddChild(new DrumsetButton(frame, kFirstInstrumentKey + i,
                new BMessage(kMsgPlayInstrument), true, false));
        }
    }
    void MessageReceived(BMessage* message) override;

private:
    DrumsetSectionView* fSection;
};

// A pattern row's instrument button and what it reports.
class GalleryRow : public BView {
public:
    GalleryRow(BRect frame, int32 key, DrumsetSectionView* section)
        : BView(frame, "pattern row view", B_FOLLOW_NONE, 0),
          fKey(key),
          fSection(section)
    {
        SetViewColor(B_TRANSPARENT_COLOR);
    }
    void AttachedToWindow() override
    {
        auto* button = new DrumsetButton(kDrumsetButtonBounds.OffsetToCopy(0, 1), 0,
            new BMessage(kMsgPlayInstrument), false, true);
        AddChild(button);
        button->SetKey(static_cast<int8>(fKey));
    }
    void MessageReceived(BMessage* message) override;

private:
    // The key the row starts with. A later kMsgSetKey is reported but does not change this field.
    int32 fKey;
    DrumsetSectionView* fSection;
};

class DrumsetSectionView : public BView {
public:
    explicit DrumsetSectionView(BRect frame)
        : BView(frame, "drumset section", B_FOLLOW_NONE, B_WILL_DRAW | B_DRAW_ON_CHILDREN)
    {
        SetViewColor(B_TRANSPARENT_COLOR);
    }

    void AttachedToWindow() override
    {
        auto* palette = new GalleryPalette(BPoint(5, 0), this);
        AddChild(palette);
        // Must be set before the first AddRow, which places rows by it. With five columns the
        // palette ends at 5 + 485 + 10 = 500, so rows start at 512.
        fRowsLeft = palette->Frame().right + 12;
        for (int32 key : kFirstRowKeys)
            AddRow(key);
        BRect frame = kDrumsetButtonBounds;
        // Lines the field's bottom up with the inside of the palette's lower margin.
        frame.OffsetTo(fRowsLeft, palette->Frame().bottom - kMargin - frame.Height());
        AddChild(new DrumsetDropField(frame, "dropfield", new BMessage(kMsgDropInstrument),
            B_FOLLOW_BOTTOM, B_WILL_DRAW));
    }

    void Draw(BRect) override
    {
        DrawStatusText(this, fStatus.c_str(), BPoint(10, Bounds().bottom - 4));
    }

    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgDropInstrument) {
            BView::MessageReceived(message);
            return;
        }
        int32 key = message->GetInt32("be:value", 0);
        // The limit is tested before anything is added, so a drop on a full list changes only the
        // status line.
        if (fRows == kMaxRows) {
            Report("'drop' " + key_text(key) + ": no room for another row");
            return;
        }
        AddRow(key);
        Report("'drop' " + key_text(key) + ": a new row");
    }

    // Called by the palette and the rows from their own MessageReceived, all in the window's
    // thread, so fStatus needs no lock of its own. A message without "be:value" reads as off.
    void ReportSound(const BMessage* message, const char* from)
    {
        bool on = message->GetBool("be:value", false);
        Report(std::string("'psnd' from ") + from + ", " + key_text(message->GetInt8("key", 0))
            + (on ? ", on" : ", off"));
    }

    void Report(const std::string& text)
    {
        fStatus = "last message: " + text;
        // Only the bottom strip is redrawn. It must keep enclosing the text that Draw places with
        // its baseline 4 above the bottom edge.
        Invalidate(BRect(0, Bounds().bottom - 16, Bounds().right, Bounds().bottom));
    }

private:
    void AddRow(int32 key)
    {
        // Uses the count before it is raised: row 0 starts at 5, row 1 at 24. The frame ends at
        // top + 18 because BRect edges are inclusive, which makes 19 pixels.
        float top = kMargin + fRows * kRowHeight;
        AddChild(new GalleryRow(BRect(fRowsLeft, top, fRowsLeft + kDrumsetButtonBounds.right,
            top + kRowHeight - 1), key, this));
        // Rows are never removed, so the count is also the next free place.
        fRows++;
    }

    float fRowsLeft = 0;
    int32 fRows = 0;
    std::string fStatus = "press an instrument, drag one onto a row or onto the drop field";
};

// Defined after DrumsetSectionView because it calls ReportSound, which needs the complete class.
// The same holds for GalleryRow below.
void GalleryPalette::MessageReceived(BMessage* message)
{
    if (message->what == kMsgPlayInstrument) {
        fSection->ReportSound(message, "the palette");
        return;
    }
    // Anything else continues up the chain of handlers towards the window.
    BView::MessageReceived(message);
}

void GalleryRow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgPlayInstrument:
            fSection->ReportSound(message, "a row");
            break;
        case kMsgSetKey:
            fSection->Report("'setk' " + key_text(message->GetInt8("key", 0))
                + ": the row's new instrument");
            break;
        default:
            BView::MessageReceived(message);
            break;
    }
}

}   // namespace

void AddDrumsetSection(BView* parent, BRect area)
{
    parent->AddChild(new DrumsetSectionView(area));
}

// Runs during static initialisation, before main collects the sections. The height of 240 leaves
// the status strip at 223 to 239, clear of the palette, which ends at 214.
TBX_GALLERY_SECTION("Instrument buttons and drop field", 240, AddDrumsetSection);
