/*
 * Builds the About box, draws its pictures and texts, and answers its two links and its button.
 * The view draws each link and tests each click with the same rectangle from LinkFrame, so the
 * visible text and the clickable area stay together. Clicks and the button only send messages;
 * MessageReceived acts on them in the window. The window owns the pictures and the view borrows
 * plain pointers to them.
 */
#include "AboutWindow.h"

#include "App.h"
#include "AppDefs.h"
#include "Application.h"
#include "Bitmap.h"
#include "Button.h"
#include "Font.h"
#include "Message.h"
#include "PngCodec.h"
#include "Resources.h"
#include "Screen.h"
#include "View.h"

namespace {

constexpr uint32 kMsgHideAbout = 'AbHi';
constexpr uint32 kMsgFollowLink = 'AbLk';
constexpr float kWidth = 300;
constexpr float kHeight = 190;
constexpr type_code kPngResourceType = 'PNG ';

const rgb_color kTextColor = make_color(40, 40, 40);
const rgb_color kLinkColor = make_color(255, 236, 140);

struct AboutLink {
    const char* label;
    const char* file;
};
constexpr AboutLink kAboutLinks[] = {
    {kAboutHelpLink, "index.html"},
    {kAboutCreditsLink, kCreditsPage},
};

// A picture that is missing or cannot be decoded gives null without any report, unlike those
// fetched through App::FetchResourceBitmap; the box then simply has no icon.
std::unique_ptr<BBitmap> icon_bitmap(const char* name)
{
    size_t size = 0;
    const void* data = BApplication::AppResources()->LoadResource(kPngResourceType, name, &size);
    RgbaImage image;
    if (data == nullptr || PngCodec::Decode(data, size, &image) != B_OK)
        return nullptr;
    // The edges of a BRect are inclusive, so a picture 48 pixels wide has its right edge at 47.
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, image.width - 1, image.height - 1), B_RGBA32);
    bitmap->ImportBits(image.pixels.data(), static_cast<int32>(image.pixels.size()), image.BytesPerRow(), 0,
        B_RGBA32);
    return bitmap;
}

// The tiled background with the pictures and the texts.
class AboutView : public BView {
public:
    AboutView(BRect frame, const BBitmap* top, const BBitmap* logo, const BBitmap* icon)
        : BView(frame, "about", B_FOLLOW_ALL, B_WILL_DRAW), fTop(top), fLogo(logo), fIcon(icon)
    {
    }

    void Draw(BRect) override
    {
        SetDrawingMode(B_OP_ALPHA);
        if (fTop != nullptr)
            DrawBitmap(fTop, BPoint(0, 0));
        if (fLogo != nullptr)
            DrawBitmap(fLogo, BPoint(44, 12));
        // Right-aligned with a margin of 12: with the right edge at 299, an icon 48 pixels wide
        // starts at 299 - 12 - 47 = 240.
        if (fIcon != nullptr)
            DrawBitmap(fIcon, BPoint(Bounds().right - 12 - fIcon->Bounds().Width(), 10));
        SetDrawingMode(B_OP_OVER);
        SetHighColor(kTextColor);
        SetFont(be_bold_font);
        DrawString("Tamborix", BPoint(44, 62));
        SetFont(be_plain_font);
        DrawString("Version 1.0", BPoint(44 + be_bold_font->StringWidth("Tamborix") + 8, 62));
        DrawString("A drum computer: draw beats on a step grid,", BPoint(44, 84));
        DrawString("arrange them into songs and play them", BPoint(44, 97));
        DrawString("through the Klangwerk synthesizer.", BPoint(44, 110));
        SetHighColor(kLinkColor);
        for (const AboutLink& link : kAboutLinks) {
            // The position in kAboutLinks is the link number, so the table must keep the order
            // LinkFrame expects: help first, then credits.
            const BRect frame = AboutWindow::LinkFrame(&link - kAboutLinks);
            DrawString(link.label, BPoint(frame.left, frame.bottom - 4));
            StrokeLine(BPoint(frame.left, frame.bottom - 2), BPoint(frame.right, frame.bottom - 2));
        }
    }

    void MouseDown(BPoint where) override
    {
        for (const AboutLink& link : kAboutLinks) {
            if (AboutWindow::LinkFrame(&link - kAboutLinks).Contains(where)) {
                BMessage message(kMsgFollowLink);
                message.AddString("file", link.file);
                Window()->PostMessage(&message);
            }
        }
    }

private:
    const BBitmap* fTop;
    const BBitmap* fLogo;
    const BBitmap* fIcon;
};

BRect centred_frame()
{
    const BRect screen = BScreen().Frame();
    BRect frame(0, 0, kWidth - 1, kHeight - 1);
    // Centred across, but with only a third of the free height above. On a screen of 1024 by 768
    // the left edge is (1023 - 300) / 2 = 361.5 and the top about 192.
    frame.OffsetTo(screen.left + (screen.Width() - kWidth) / 2, screen.top + (screen.Height() - kHeight) / 3);
    return frame;
}

}   // namespace

AboutWindow::AboutWindow(const BBitmap* background)
    : BWindow(centred_frame(), kAboutTitle, B_FLOATING_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL,
          B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_WILL_ACCEPT_FIRST_CLICK),
      fTop(App::FetchResourceBitmap("about:oben")),
      fLogo(App::FetchResourceBitmap("about:logo")),
      fIcon(icon_bitmap("icons/tamborix-48"))
{
    auto* view = new AboutView(Bounds(), fTop.get(), fLogo.get(), fIcon.get());
    if (background != nullptr)
        view->SetViewBitmap(background);
    AddChild(view);
    auto* button = new BButton(BRect(0, 0, 74, 23), "yeah", "Yeah!", new BMessage(kMsgHideAbout));
    button->MoveTo(Bounds().right - 12 - 75, Bounds().bottom - 12 - 24);
    view->AddChild(button);
    button->MakeDefault(true);
}

// Defined here because the header only declares BBitmap, and the unique_ptr members need the whole
// type to delete it.
AboutWindow::~AboutWindow() = default;

BRect AboutWindow::LinkFrame(int32 index)
{
    // Link 0 spans 122 to 137 and link 1 142 to 157. The width follows the label in the plain
    // font; any index but 0 is measured with the credits label.
    const float top = 122 + 20 * static_cast<float>(index);
    const char* label = index == 0 ? kAboutHelpLink : kAboutCreditsLink;
    return BRect(44, top, 44 + be_plain_font->StringWidth(label), top + 15);
}

void AboutWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgHideAbout:
            // Hide and Show calls are counted, so a second Hide would need a second Show before
            // the box appeared again.
            if (!IsHidden())
                Hide();
            break;
        case kMsgFollowLink: {
            const char* file = nullptr;
            if (message->FindString("file", &file) == B_OK)
                App::OpenHelpFile(file);
            break;
        }
        default:
            BWindow::MessageReceived(message);
            break;
    }
}

bool AboutWindow::QuitRequested()
{
    if (!IsHidden())
        Hide();
    // Refusing keeps the window alive, so the messenger in App stays valid and the next request
    // shows the same box. App's destructor calls Quit directly and does not ask here.
    return false;
}
