// The screen's own rendering of the canvas's calls: at the window's pixels, kept to be drawn again.
#include "platform/screen_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/picture_scaler.h"
#include "platform/raster.h"

namespace velmor::platform {
namespace {

// Keeps a picture of the client area at the window's own pixels by drawing each canvas call a
// second time, enlarged or shrunk. Calls arrive in client pixels, are packed into a Call and go
// through Add, which renders them at once while the rendering is on and keeps those that still
// show. Resize empties the pixels and sends the kept calls through Add again, so shapes and glyphs
// are made anew at the new size. The frame and the mark are never drawn into the kept pixels, only
// into the target when presenting, so removing them needs no redrawing. Changes gather in one
// bounding box until TakeChanged hands it out.
constexpr TColor Plain(TColor color) { return color & 0x00FFFFFF; }

// More calls than a window ever keeps in play; past it, the rendering starts again from a copy
// of its own pixels.
constexpr std::size_t kMostCalls = 20000;
// Past this many points read back, the oldest blocks are forgotten.
constexpr std::size_t kMostReads = 8192;

// Rounds towards minus infinity, where plain division rounds towards zero. With a client 1000 wide
// on a screen 500 wide, column -1 gives -500 / 1000, which must be -1; zero would put a point left
// of the picture inside it. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// One axis of an area-averaging resampling: for each target pixel, the source pixels it covers
// and the weight (in 1/4096) of each.
struct Span {
    // Index of the first source pixel covered; Weights[k] belongs to source pixel First + k.
    int First = 0;
    // Adds up to exactly 4096 once Spans has finished, which Resample relies on when it divides.
    std::vector<std::uint32_t> Weights;
};

// Each target pixel covers step source pixels. For 3 source pixels and 2 target ones the step is
// 1.5, so target 0 takes all of source 0 and half of source 1, with weights 2731 and 1365. The
// source size must be at least 1; a target size of zero gives an empty list.
std::vector<Span> Spans(int sourceSize, int targetSize) {
    std::vector<Span> spans(static_cast<std::size_t>(targetSize));
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        const double from = t * step;
        // Rounding could carry the last edge a hair past the source, so it is held to the source's
        // size.
        const double to = std::min<double>(sourceSize, (t + 1) * step);
        Span& span = spans[static_cast<std::size_t>(t)];
        span.First = std::min(sourceSize - 1, static_cast<int>(std::floor(from)));
        // The end is exclusive: a span ending at exactly 2.0 has source pixel 1 as its last. The
        // bounds keep at least one source pixel in every span and none beyond the source.
        const int last = std::max(span.First, std::min(sourceSize - 1, static_cast<int>(std::ceil(to)) - 1));
        std::uint32_t total = 0;
        for (int s = span.First; s <= last; ++s) {
            const double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
            const auto weight = static_cast<std::uint32_t>(std::lround(std::max(0.0, covered) / (to - from) * 4096.0));
            span.Weights.push_back(weight);
            total += weight;
        }
        // The rounding's rest goes to the largest share, so that a flat area stays exactly flat.
        if (total != 4096) {
            // Three source pixels shrunk to one weigh 1365 each, 4095 together, and the first of
            // them becomes 1366. When the total is above 4096 the unsigned arithmetic wraps and
            // still arrives at the right smaller weight.
            auto largest = std::max_element(span.Weights.begin(), span.Weights.end());
            *largest = *largest + 4096 - total;
        }
    }
    return spans;
}

// Scales a tightly packed picture to another size. Enlarging on both axes goes to PictureScaler;
// if either axis shrinks, both go through area averaging, first down the rows into sums and then
// across the columns, so the weights of the two axes multiply.
std::vector<TColor> Resample(const std::vector<TColor>& source, int width, int height, int targetWidth,
                             int targetHeight) {
    if (width == targetWidth && height == targetHeight) return source;
    std::vector<TColor> target(static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight));
    if (targetWidth >= width && targetHeight >= height) {
        // Enlarged: blocks with their edges blended, as the window shows the whole picture.
        PictureScaler scaler;
        scaler.Draw(source.data(), width, height, target.data(), targetWidth, targetWidth, targetHeight,
                    PictureRect{0, 0, targetWidth, targetHeight});
        return target;
    }
    const std::vector<Span> columns = Spans(width, targetWidth);
    const std::vector<Span> rows = Spans(height, targetHeight);
    // One running sum per channel for each source column. With row weights adding up to 4096, a
    // sum reaches at most 255 * 4096 = 1,044,480, well within 32 bits.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 3);
    for (int ty = 0; ty < targetHeight; ++ty) {
        const Span& row = rows[static_cast<std::size_t>(ty)];
        // The sums belong to one target row; without clearing, rows above would bleed into this
        // one.
        std::fill(sums.begin(), sums.end(), 0u);
        for (std::size_t k = 0; k < row.Weights.size(); ++k) {
            const TColor* line = source.data() + static_cast<std::size_t>(row.First + static_cast<int>(k)) * width;
            for (int x = 0; x < width; ++x) {
                const TColor c = line[x];
                sums[3 * static_cast<std::size_t>(x)] += (c & 0xFF) * row.Weights[k];
                sums[3 * static_cast<std::size_t>(x) + 1] += ((c >> 8) & 0xFF) * row.Weights[k];
                sums[3 * static_cast<std::size_t>(x) + 2] += ((c >> 16) & 0xFF) * row.Weights[k];
            }
        }
        TColor* out = target.data() + static_cast<std::size_t>(ty) * targetWidth;
        for (int tx = 0; tx < targetWidth; ++tx) {
            const Span& column = columns[static_cast<std::size_t>(tx)];
            // The second weighting brings the scale to 4096 * 4096, so the channels are gathered
            // in 64 bits.
            std::uint64_t channel[3] = {0, 0, 0};
            for (std::size_t k = 0; k < column.Weights.size(); ++k) {
                const std::size_t at = 3 * static_cast<std::size_t>(column.First + static_cast<int>(k));
                for (std::size_t b = 0; b < 3; ++b) channel[b] += std::uint64_t{sums[at + b]} * column.Weights[k];
            }
            constexpr std::uint64_t kWhole = 4096ull * 4096ull;
            // Adding half of the whole before dividing rounds to the nearest value. As both sets
            // of weights are exact, a channel at 200 everywhere comes out as 200, and none can
            // pass 255 and spill into its neighbour.
            out[tx] = static_cast<TColor>((channel[0] + kWhole / 2) / kWhole) |
                      static_cast<TColor>((channel[1] + kWhole / 2) / kWhole) << 8 |
                      static_cast<TColor>((channel[2] + kWhole / 2) / kWhole) << 16;
        }
    }
    return target;
}

}  // namespace

// One drawing call as the canvas made it, in client pixels, with the settings it used.
struct ScreenRendering::Call {
    // The kind decides what the coordinates mean. Text keeps its width and height in X1 and Y1,
    // shapes and lines keep their second point there, and pictures, pixels and reads use only X0
    // and Y0.
    enum class Kind { Text, Rectangle, Ellipse, Line, Picture, Pixel, Read, Copy };
    Kind What = Kind::Pixel;
    int X0 = 0;
    int Y0 = 0;
    int X1 = 0;
    int Y1 = 0;
    // Besides outline colours this carries the colour of a Pixel or Read, and for a Copy it is 1
    // when the kept pixels have red and blue swapped, 0 otherwise. Drawing calls keep their
    // colours in the client's order, so that a later change of order can still be applied.
    TColor Pen = 0;
    TColor Brush = 0;
    FontSpec Font;
    std::string Text;
    // Shared ownership lets the picture be drawn again at a new size, long after the call that
    // brought it.
    std::shared_ptr<const Bitmap> Picture;
    // For Copy: the screen's own pixels at the size they were kept at.
    std::shared_ptr<const std::vector<TColor>> Pixels;
    int PixelsWidth = 0;
    int PixelsHeight = 0;
    // The client pixels the call may change, and those it paints over whole.
    Box Touched;
    Box Covered;

    // Pictures are compared by identity, not by their pixels. Font.Pixels is left out, since
    // TextOut sets it to zero in each call.
    bool SameAs(const Call& other) const {
        return What == other.What && X0 == other.X0 && Y0 == other.Y0 && X1 == other.X1 && Y1 == other.Y1 &&
               Pen == other.Pen && Brush == other.Brush && Font.Name == other.Font.Name &&
               Font.Size == other.Font.Size && Font.Color == other.Font.Color && Font.Bold == other.Font.Bold &&
               Text == other.Text && Picture == other.Picture;
    }
};

// The address stands for the picture's identity, which works because each entry of the cache also
// owns its picture.
std::size_t ScreenRendering::ScaledKeyHash::operator()(const ScaledKey& key) const {
    return std::hash<const void*>()(key.Picture) ^ (static_cast<std::size_t>(key.Width) << 20) ^
           static_cast<std::size_t>(key.Height);
}

ScreenRendering::ScreenRendering(int clientWidth, int clientHeight)
    : clientWidth_(clientWidth), clientHeight_(clientHeight) {}

// Defined here because destroying the kept calls needs Call as a complete type, and its body is in
// this file.
ScreenRendering::~ScreenRendering() = default;

std::size_t ScreenRendering::KeptCalls() const { return calls_.size(); }

// Changes the height that client rows are measured against. The rendering is turned off first, so
// no pixels, reads or scaled pictures made for the old height remain; the caller has to give a
// size again with Resize. At least one row is kept, because Row divides by this height.
void ScreenRendering::KeepClientRows(int rows) {
    rows = std::max(rows, 1);
    if (rows == clientHeight_) return;
    Resize(0, 0);
    clientHeight_ = rows;
}

// Sets the size and channel order of the screen's pixels, then rebuilds them from the kept calls.
// A size of zero, or one equal to the client's, turns the rendering off: a 640 by 480 client asked
// for 640 by 480 ends up with 0 by 0 and no pixels of its own.
void ScreenRendering::Resize(int width, int height, bool swapRedAndBlue) {
    if (width <= 0 || height <= 0 || (width == clientWidth_ && height == clientHeight_)) {
        width = 0;
        height = 0;
    }
    if (width == width_ && height == height_ && swapRedAndBlue == swap_) return;
    const bool wasActive = Active();
    width_ = width;
    height_ = height;
    swap_ = swapRedAndBlue;
    // Scaled pictures and read blocks hold pixels in the old size and channel order, so neither
    // can be used again. The replay below takes the blocks of the kept reads afresh.
    scaled_.clear();
    reads_.clear();
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    // Everything on the screen is new, whatever the replay draws, so the whole of it counts as
    // changed.
    changed_ = Box{0, 0, width_, height_};
    // The frame is kept in the client's pixels, so that it stays where it was at every size, and
    // at the client's own size too, where the canvas is the picture.
    if (!Active()) {
        if (!keepWhileOff_) calls_.clear();
        // The program's mark is drawn only at the screen's own pixels.
        mark_.reset();
        return;
    }
    // The calls are drawn again at the new size; a rendering that was off kept none, unless
    // asked to, and shows black until the program draws, which it does before the window first
    // shows.
    if (!wasActive && !keepWhileOff_) calls_.clear();
    std::vector<Call> kept;
    // Add appends to calls_ and erases from it, so the replay walks a separate list. The original
    // order matters: later calls paint over earlier ones, and a read must take its block before
    // later calls cover it.
    kept.swap(calls_);
    // The calls drawn again are no drawing over the frame or the mark, which stay as they were.
    const std::optional<Frame> frame = frame_;
    // Copied rather than moved out, because Add hides the mark as soon as a replayed call meets
    // it.
    std::optional<Mark> mark = mark_;
    for (Call& call : kept) Add(std::move(call));
    frame_ = frame;
    mark_ = std::move(mark);
}

// Points far outside the client area all land just outside the screen's picture, which keeps
// the products within 64 bits and the results within an int.
int ScreenRendering::Column(std::int64_t x) const {
    // Maps a client edge to a screen edge. With 640 client columns on 960 screen columns, edges 0,
    // 1 and 2 land on 0, 1 and 3, so pixel 0 is one column wide and pixel 1 is two. Neighbours
    // share their edge, leaving neither gap nor overlap. While off, client columns are returned as
    // they are, within the same bounds.
    x = std::clamp<std::int64_t>(x, -1, std::int64_t{clientWidth_} + 1);
    return Active() ? static_cast<int>(FloorDiv(x * width_, clientWidth_)) : static_cast<int>(x);
}

int ScreenRendering::Row(std::int64_t y) const {
    y = std::clamp<std::int64_t>(y, -1, std::int64_t{clientHeight_} + 1);
    return Active() ? static_cast<int>(FloorDiv(y * height_, clientHeight_)) : static_cast<int>(y);
}

// Appends the boxes in screen pixels without clearing what parts already holds. Sizes are the
// difference of two mapped edges, not scaled widths, so boxes that touch in the client also touch
// on the screen.
void ScreenRendering::AddScreenBoxes(const std::vector<PictureRect>& clientBoxes,
                                     std::vector<PictureRect>& parts) const {
    for (const PictureRect& box : clientBoxes) {
        const int left = Column(box.Left);
        const int top = Row(box.Top);
        parts.push_back(PictureRect{left, top, Column(box.Left + box.Width) - left, Row(box.Top + box.Height) - top});
    }
}

// Maps edges, not pixels: right and bottom stay exclusive. When the screen is smaller than the
// client, a client pixel may map to an empty box.
ScreenRendering::Box ScreenRendering::Mapped(std::int64_t left, std::int64_t top, std::int64_t right,
                                             std::int64_t bottom) const {
    return Box{Column(left), Row(top), Column(right), Row(bottom)};
}

// Turns a client colour into the channel order of pixels_. With the swap on, 0x00112233 becomes
// 0x00332211, and green stays in place. Applying it twice would undo it, so colours are converted
// once, when they are drawn.
TColor ScreenRendering::Screen(TColor color) const {
    color = Plain(color);
    return swap_ ? ((color & 0x0000FF00u) | ((color >> 16) & 0xFFu) | ((color & 0xFFu) << 16)) : color;
}

// Takes screen coordinates and a colour already passed through Screen, and draws straight into
// pixels_ without recording anything.
void ScreenRendering::Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, TColor color) {
    Surface surface = WholeSurface(pixels_.data(), width_, height_);
    FillRect(surface, left, top, right, bottom, color);
}

void ScreenRendering::TextOut(int x, int y, int width, int height, const FontSpec& font, TColor brush,
                              const std::string& text) {
    // A glyph may reach a little beyond its advance, to either side and below.
    const std::int64_t reach = height / 3 + 1;
    const Box touched{x - reach, y - reach, std::int64_t{x} + width + reach, std::int64_t{y} + height + reach};
    if (Off(touched)) return;
    Call call;
    call.What = Call::Kind::Text;
    call.X0 = x;
    call.Y0 = y;
    call.X1 = width;
    call.Y1 = height;
    call.Brush = Plain(brush);
    call.Font = font;
    // A pixel height would tie the record to one screen size; Render works it out on its own copy
    // of the font each time.
    call.Font.Pixels = 0;
    call.Text = text;
    call.Covered = Box{x, y, std::int64_t{x} + width, std::int64_t{y} + height};
    call.Touched = touched;
    Add(std::move(call));
}

void ScreenRendering::AddShape(bool ellipse, int left, int top, int right, int bottom, TColor pen, TColor brush) {
    if (Off(Box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)})) return;
    Call call;
    call.What = ellipse ? Call::Kind::Ellipse : Call::Kind::Rectangle;
    call.X0 = left;
    call.Y0 = top;
    call.X1 = right;
    call.Y1 = bottom;
    call.Pen = Plain(pen);
    call.Brush = Plain(brush);
    call.Touched = Box{left, top, right, bottom};
    // A rectangle paints its whole box; an ellipse leaves the box's corners as they were.
    if (!ellipse) call.Covered = call.Touched;
    Add(std::move(call));
}

void ScreenRendering::Rectangle(int left, int top, int right, int bottom, TColor pen, TColor brush) {
    AddShape(false, left, top, right, bottom, pen, brush);
}

void ScreenRendering::Ellipse(int left, int top, int right, int bottom, TColor pen, TColor brush) {
    AddShape(true, left, top, right, bottom, pen, brush);
}

void ScreenRendering::Line(int x0, int y0, int x1, int y1, TColor pen) {
    if (Off(Box{std::min(x0, x1), std::min(y0, y1), std::int64_t{std::max(x0, x1)} + 1,
                std::int64_t{std::max(y0, y1)} + 1})) {
        return;
    }
    // Covered is left empty, so a line never pushes earlier calls out of the list. Touched goes
    // one past the larger coordinates because its right and bottom are exclusive.
    Call call;
    call.What = Call::Kind::Line;
    call.X0 = x0;
    call.Y0 = y0;
    call.X1 = x1;
    call.Y1 = y1;
    call.Pen = Plain(pen);
    call.Touched =
        Box{std::min(x0, x1), std::min(y0, y1), std::int64_t{std::max(x0, x1)} + 1, std::int64_t{std::max(y0, y1)} + 1};
    Add(std::move(call));
}

void ScreenRendering::Draw(int x, int y, const Bitmap& bitmap) {
    // An empty bitmap leaves before Off is asked, so it does not take the frame away either.
    if (bitmap.Empty() || Off(Box{x, y, std::int64_t{x} + bitmap.Width(), std::int64_t{y} + bitmap.Height()})) return;
    Call call;
    call.What = Call::Kind::Picture;
    call.X0 = x;
    call.Y0 = y;
    call.Picture = bitmap.Shared();
    call.Touched = call.Covered = Box{x, y, std::int64_t{x} + bitmap.Width(), std::int64_t{y} + bitmap.Height()};
    Add(std::move(call));
}

// Remembers that the program got this colour from this point, so that Render can put the same
// screen pixels back if the colour is written there again. It does not go through Off, because
// reading changes nothing and must leave the frame and the mark alone.
void ScreenRendering::NoteRead(int x, int y, TColor color) {
    if (!Active() && !keepWhileOff_) return;
    Call call;
    call.What = Call::Kind::Read;
    call.X0 = x;
    call.Y0 = y;
    call.Pen = Plain(color);
    Add(std::move(call));
}

// A pixel is recorded like any other call, but Render first looks for a block read at the same
// point in the same colour and only otherwise fills it flat.
void ScreenRendering::SetPixel(int x, int y, TColor color) {
    if (Off(Box{x, y, std::int64_t{x} + 1, std::int64_t{y} + 1})) return;
    Call call;
    call.What = Call::Kind::Pixel;
    call.X0 = x;
    call.Y0 = y;
    call.Pen = Plain(color);
    call.Touched = call.Covered = Box{x, y, std::int64_t{x} + 1, std::int64_t{y} + 1};
    Add(std::move(call));
}

// Tells a drawing method whether it can stop early. While the rendering is on, Add handles the
// frame, so this only answers false. While off, the frame is still presented over the client's own
// picture, so it is taken away here even when the call itself will not be kept.
bool ScreenRendering::Off(const Box& touched) {
    if (Active()) return false;
    TakeFrameAwayUnder(touched);
    return !keepWhileOff_;
}

// While on, the kept calls stay whatever is asked, since the next size needs them. Add may also
// withdraw this setting itself when too many calls gather while off.
void ScreenRendering::KeepCallsWhileOff(bool keep) {
    keepWhileOff_ = keep;
    if (!keep && !Active()) calls_.clear();
}

// Drawing over the frame or the mark removes the whole of it. Boxes that only share an edge do not
// meet: a frame ending at column 20 stays when drawing starts at column 20.
void ScreenRendering::TakeFrameAwayUnder(const Box& touched) {
    const auto meets = [&touched](int left, int top, int right, int bottom) {
        return !touched.Empty() && touched.Left < right && left < touched.Right && touched.Top < bottom &&
               top < touched.Bottom;
    };
    if (frame_ && meets(frame_->Left, frame_->Top, frame_->Right, frame_->Bottom)) {
        // The place is noted before the frame is reset, as its box is gone afterwards. Presenting
        // that place again shows what pixels_ has held beneath it all along.
        NoteChanged(Box{frame_->Left, frame_->Top, frame_->Right, frame_->Bottom});
        frame_.reset();
    }
    if (mark_ && meets(mark_->Left, mark_->Top, mark_->Right, mark_->Bottom)) {
        HideMark();
    }
}

// Widens one bounding box in screen pixels, cut to the screen. Changes at 0 to 10 and at 90 to 100
// on both axes give one box from 0 to 100, so the result may hold pixels that did not change.
// While off nothing is gathered.
void ScreenRendering::NoteChanged(const Box& client) {
    if (!Active()) return;
    Box box = Mapped(client.Left, client.Top, client.Right, client.Bottom);
    box.Left = std::max<std::int64_t>(box.Left, 0);
    box.Top = std::max<std::int64_t>(box.Top, 0);
    box.Right = std::min<std::int64_t>(box.Right, width_);
    box.Bottom = std::min<std::int64_t>(box.Bottom, height_);
    if (box.Empty()) return;
    // An empty box must be replaced, not widened, or its zero corner would stretch every first
    // change to the top left of the screen.
    if (changed_.Empty()) {
        changed_ = box;
        return;
    }
    changed_.Left = std::min(changed_.Left, box.Left);
    changed_.Top = std::min(changed_.Top, box.Top);
    changed_.Right = std::max(changed_.Right, box.Right);
    changed_.Bottom = std::max(changed_.Bottom, box.Bottom);
}

// Hands out the gathered box and empties it, although the method is const. A second call without
// drawing in between gives an empty rectangle, so whoever takes it has to present it.
PictureRect ScreenRendering::TakeChanged() const {
    const PictureRect changed{static_cast<int>(changed_.Left), static_cast<int>(changed_.Top),
                              static_cast<int>(changed_.Right - changed_.Left),
                              static_cast<int>(changed_.Bottom - changed_.Top)};
    changed_ = Box{};
    return changed;
}

// Every recorded call passes here, new ones and those replayed by Resize. It draws the call while
// the rendering is on, marks what changed, drops earlier calls that no longer show and finally
// appends it. The list therefore stays in drawing order and holds only what a new size needs.
void ScreenRendering::Add(Call call) {
    // The same opaque text again (the animation's pause draws one mark thousands of times)
    // changes nothing on the screen.
    if (!calls_.empty() && call.What == Call::Kind::Text && calls_.back().SameAs(call)) return;
    if (Active()) Render(call);
    // Only what lies on the client area can show.
    const auto clip = [this](Box box) {
        box.Left = std::max<std::int64_t>(box.Left, 0);
        box.Top = std::max<std::int64_t>(box.Top, 0);
        box.Right = std::min<std::int64_t>(box.Right, clientWidth_);
        box.Bottom = std::min<std::int64_t>(box.Bottom, clientHeight_);
        return box;
    };
    // Both boxes are cut the same way before they are compared. A call hanging over the left edge,
    // with a box from -10 to 50, counts as covered by one painting 0 to 50, since nothing else of
    // it can be seen.
    call.Touched = clip(call.Touched);
    call.Covered = clip(call.Covered);
    if (call.What != Call::Kind::Read) {
        TakeFrameAwayUnder(call.Touched);
        NoteChanged(call.Touched);
    }
    if (call.What != Call::Kind::Read && call.Touched.Empty()) return;
    if (call.What == Call::Kind::Read) {
        // A read changes nothing; it is kept only so that its block is taken again at a new size.
        calls_.push_back(std::move(call));
    } else {
        // Calls that this one paints over whole no longer show, and the same text or shape drawn
        // again replaces its earlier drawing; reads inside go with them.
        if (!call.Covered.Empty() || call.What == Call::Kind::Text || call.What == Call::Kind::Ellipse) {
            // Take a program that reads red at a point, writes white there and then red again. The
            // white pixel is erased by the second write but the read is not, leaving the read
            // followed by the red pixel, which is just what a replay needs to put the block back.
            std::erase_if(calls_, [&](const Call& earlier) {
                if (earlier.What == Call::Kind::Read) {
                    // A pixel written over a read is the probe's mark or the block painted back,
                    // which need the read's block.
                    return call.What != Call::Kind::Pixel &&
                           call.Covered.Contains(
                               Box{earlier.X0, earlier.Y0, std::int64_t{earlier.X0} + 1, std::int64_t{earlier.Y0} + 1});
                }
                return (!earlier.Touched.Empty() && call.Covered.Contains(earlier.Touched)) || earlier.SameAs(call);
            });
        }
        calls_.push_back(std::move(call));
    }
    // Checked after appending, so the call that passes the limit is already in pixels_ when they
    // are copied below.
    if (calls_.size() > kMostCalls && !Active()) {
        // Nothing drawn to start again from: the rendering keeps nothing more until it is on.
        calls_.clear();
        keepWhileOff_ = false;
    } else if (calls_.size() > kMostCalls) {
        // So many calls that still show are no longer worth drawing again: from here on, a new
        // size starts from the pixels as they are.
        Call copy;
        copy.What = Call::Kind::Copy;
        // The copy needs pixels of its own, as later calls go on drawing into pixels_. Kept reads
        // leave the list with everything else, though their blocks in reads_ still serve until the
        // next Resize.
        copy.Pixels = std::make_shared<const std::vector<TColor>>(pixels_);
        copy.PixelsWidth = width_;
        copy.PixelsHeight = height_;
        // The channel order is stored with the pixels, because the order may have changed by the
        // time the copy is drawn.
        copy.Pen = swap_ ? 1 : 0;
        copy.Touched = copy.Covered = Box{0, 0, clientWidth_, clientHeight_};
        calls_.clear();
        calls_.push_back(std::move(copy));
    }
}

// Returns the picture at a screen size, made on first use and already in the screen's channel
// order. The reference points into the cache, which a later call may empty, so it has to be used
// before the next one.
const std::vector<TColor>& ScreenRendering::ScaledFor(const Call& call, int width, int height) {
    const ScaledKey key{call.Picture.get(), width, height};
    auto found = scaled_.find(key);
    if (found == scaled_.end()) {
        std::vector<TColor> pixels = ScaledPicture(*call.Picture, width, height);
        if (swap_) SwapRedAndBlue(pixels.data(), pixels.data(), pixels.size());
        // Pictures made and dropped on the way would otherwise pile up here.
        constexpr std::size_t kMostScaled = 512;
        if (scaled_.size() >= kMostScaled) scaled_.clear();
        // The entry owns the picture along with its pixels. Otherwise its address could be freed
        // and given to another picture, which would then find the wrong pixels under the same key.
        found = scaled_.emplace(key, std::make_pair(call.Picture, std::move(pixels))).first;
    }
    return found->second.second;
}

// Picks the best version of the bitmap to scale from: the smallest detail that is at least as fine
// as the target. From 100 to 250 pixels the need is 2.5, so factor 3 is tried first, then larger
// ones. If none is found, the bitmap itself is scaled.
std::vector<TColor> ScreenRendering::ScaledPicture(const Bitmap& bitmap, int width, int height) {
    const double needed =
        std::max(static_cast<double>(width) / bitmap.Width(), static_cast<double>(height) / bitmap.Height());
    const Bitmap* source = &bitmap;
    // The tiny amount taken off keeps a ratio a hair above 2 from asking for factor 3. The search
    // starts no lower than 2 because factor 1 is the bitmap itself.
    for (int factor = std::clamp(static_cast<int>(std::ceil(needed - 1e-9)), 2, Bitmap::kMaxDetail);
         factor <= Bitmap::kMaxDetail; ++factor) {
        if (const Bitmap* detail = bitmap.Detail(factor)) {
            source = detail;
            break;
        }
    }
    // The target is finer than any detail can be, so the largest one there is comes closest.
    if (source == &bitmap && needed > Bitmap::kMaxDetail) {
        for (int factor = Bitmap::kMaxDetail; factor >= 2; --factor) {
            if (const Bitmap* detail = bitmap.Detail(factor)) {
                source = detail;
                break;
            }
        }
    }
    return Resample(source->Pixels(), source->Width(), source->Height(), width, height);
}

// Both the old and the new place count as changed, as the frame may have moved. The frame stays
// outside the kept calls and needs no active rendering.
void ScreenRendering::ShowFrame(const Frame& frame) {
    if (frame_) NoteChanged(Box{frame_->Left, frame_->Top, frame_->Right, frame_->Bottom});
    frame_ = frame;
    NoteChanged(Box{frame.Left, frame.Top, frame.Right, frame.Bottom});
}

// Ignored while off or when there is nothing to paint with. Replacing a shown mark moves
// markChanges_ on by two, once in HideMark and once here.
void ScreenRendering::ShowMark(Mark mark) {
    if (!Active() || !mark.Paint) return;
    HideMark();
    NoteChanged(Box{mark.Left, mark.Top, mark.Right, mark.Bottom});
    mark_ = std::move(mark);
    ++markChanges_;
}

// Without a mark nothing happens, so markChanges_ moves only on a real change.
void ScreenRendering::HideMark() {
    if (!mark_) return;
    NoteChanged(Box{mark_->Left, mark_->Top, mark_->Right, mark_->Bottom});
    mark_.reset();
    ++markChanges_;
}

// The painter gets the top left of the whole rendering within the target, not that of the mark's
// own box, along with the full size and channel order. The pitch counts pixels, not bytes.
void ScreenRendering::DrawMarkInto(std::uint32_t* target, int pitch, int left, int top) const {
    if (!mark_ || !Active()) return;
    MarkPicture picture;
    picture.Pixels = target + static_cast<std::ptrdiff_t>(top) * pitch + left;
    picture.Pitch = pitch;
    picture.Width = width_;
    picture.Height = height_;
    picture.SwapsRedAndBlue = swap_;
    mark_->Paint(picture);
}

// Draws the frame as a dark line, a light band and a dark line from the edge inwards, with an
// optional ring inside. On a screen twice the client's width the lines are 2 pixels and the band
// 4, 8 in all. Unlike the mark, the frame is drawn while off too.
void ScreenRendering::DrawFrameInto(std::uint32_t* target, int pitch, int left, int top) const {
    if (!frame_) return;
    // Off, the rendering's picture is the client's own, in the form's colour order.
    const int width = Active() ? width_ : clientWidth_;
    const int height = Active() ? height_ : clientHeight_;
    const Box box = Mapped(frame_->Left, frame_->Top, frame_->Right, frame_->Bottom);
    const TColor light = Active() ? Screen(frame_->Light) : Plain(frame_->Light);
    const TColor dark = Active() ? Screen(frame_->Dark) : Plain(frame_->Dark);
    // A client pixel's width on the screen, at least one of its pixels.
    const double unit = std::max(1.0, static_cast<double>(width) / clientWidth_);
    const double line = std::round(unit);
    const double band = std::max(2.0, std::round(2 * unit));
    const double cx = static_cast<double>(box.Left + box.Right) / 2.0;
    const double cy = static_cast<double>(box.Top + box.Bottom) / 2.0;
    // The ring just inside the frame, thinner than it, so that it rings a ball of two thirds of
    // the box rather than covering it.
    const double outer =
        static_cast<double>(std::min(box.Right - box.Left, box.Bottom - box.Top)) / 2.0 - 2 * line - band;
    const double ringLine = std::max(1.0, std::round(unit / 2));
    const double ringBand = std::max(2.0, std::round(1.5 * unit));
    const Box clear = Mapped(frame_->ClearLeft, frame_->ClearTop, frame_->ClearRight, frame_->ClearBottom);
    for (std::int64_t y = std::max<std::int64_t>(box.Top, 0); y < std::min<std::int64_t>(box.Bottom, height); ++y) {
        for (std::int64_t x = std::max<std::int64_t>(box.Left, 0); x < std::min<std::int64_t>(box.Right, width); ++x) {
            // Depth from the box's edge, and for the ring from its outer circle.
            const auto depth =
                static_cast<double>(std::min({x - box.Left, box.Right - 1 - x, y - box.Top, box.Bottom - 1 - y}));
            std::optional<TColor> colour;
            if (depth < line) {
                colour = dark;
            } else if (depth < line + band) {
                colour = light;
            } else if (depth < 2 * line + band) {
                colour = dark;
            } else if (frame_->Ring) {
                // Distances are measured from pixel centres, which keeps the ring even about the
                // middle of the box.
                const double distance =
                    std::hypot(static_cast<double>(x) + 0.5 - cx, static_cast<double>(y) + 0.5 - cy);
                const double into = outer - distance;
                if (into >= 0 && into < ringLine) {
                    colour = dark;
                } else if (into >= ringLine && into < ringLine + ringBand) {
                    colour = light;
                } else if (into >= ringLine + ringBand && into < 2 * ringLine + ringBand) {
                    colour = dark;
                }
            }
            // Inside the clear box the target keeps what it already shows, whether frame or ring
            // would fall there.
            if (x >= clear.Left && x < clear.Right && y >= clear.Top && y < clear.Bottom) continue;
            if (colour) target[static_cast<std::ptrdiff_t>(top + y) * pitch + left + x] = *colour;
        }
    }
}

void ScreenRendering::PresentInto(std::uint32_t* target, int pitch, int left, int top,
                                  const std::vector<TColor>& client, const std::vector<PictureRect>& boxes) const {
    PresentPartsInto(target, pitch, left, top, client, boxes, {PictureRect{0, 0, width_, height_}});
}

// Parts are given in screen pixels and boxes in client pixels. The order makes the layers: kept
// pixels, then frame, then mark, then the controls on top. Only the first layer is limited to the
// parts; the others are drawn whole each time.
void ScreenRendering::PresentPartsInto(std::uint32_t* target, int pitch, int left, int top,
                                       const std::vector<TColor>& client, const std::vector<PictureRect>& boxes,
                                       const std::vector<PictureRect>& parts) const {
    for (const PictureRect& part : parts) {
        const int x0 = std::clamp(part.Left, 0, width_);
        const int x1 = std::clamp(part.Left + part.Width, 0, width_);
        const int y0 = std::clamp(part.Top, 0, height_);
        const int y1 = std::clamp(part.Top + part.Height, 0, height_);
        // A negative width would become a huge size in the copy below. Rows need no such test, as
        // their loop simply does not run.
        if (x0 >= x1) continue;
        for (int y = y0; y < y1; ++y) {
            std::memcpy(target + static_cast<std::ptrdiff_t>(top + y) * pitch + left + x0,
                        pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_ + x0,
                        static_cast<std::size_t>(x1 - x0) * sizeof(TColor));
        }
    }
    DrawFrameInto(target, pitch, left, top);
    DrawMarkInto(target, pitch, left, top);
    // Controls are taken from the client's own picture and scaled. They are cut to the client area
    // first, which keeps the reads within client and the mapped box within the screen's picture.
    for (const PictureRect& control : boxes) {
        const int x0 = std::clamp(control.Left, 0, clientWidth_);
        const int y0 = std::clamp(control.Top, 0, clientHeight_);
        const int x1 = std::clamp(control.Left + control.Width, 0, clientWidth_);
        const int y1 = std::clamp(control.Top + control.Height, 0, clientHeight_);
        if (x0 >= x1 || y0 >= y1) continue;
        // Resample expects rows without gaps, so the control's pixels are gathered into a buffer
        // of their own.
        std::vector<TColor> part;
        for (int y = y0; y < y1; ++y) {
            const TColor* row = client.data() + static_cast<std::ptrdiff_t>(y) * clientWidth_;
            part.insert(part.end(), row + x0, row + x1);
        }
        if (swap_) SwapRedAndBlue(part.data(), part.data(), part.size());
        const Box box = Mapped(x0, y0, x1, y1);
        const int width = static_cast<int>(box.Right - box.Left);
        const int height = static_cast<int>(box.Bottom - box.Top);
        const std::vector<TColor> enlarged = Resample(part, x1 - x0, y1 - y0, width, height);
        for (int y = 0; y < height; ++y) {
            std::memcpy(target + static_cast<std::ptrdiff_t>(top + box.Top + y) * pitch + left + box.Left,
                        enlarged.data() + static_cast<std::ptrdiff_t>(y) * width,
                        static_cast<std::size_t>(width) * sizeof(TColor));
        }
    }
}

// Draws one call into pixels_ at the present size. It changes neither the list nor the changed
// box, which are Add's work, and converts colours with Screen as it goes.
void ScreenRendering::Render(const Call& call) {
    switch (call.What) {
        case Call::Kind::Text: {
            const Box box = Mapped(call.X0, call.Y0, std::int64_t{call.X0} + call.X1, std::int64_t{call.Y0} + call.Y1);
            // The background goes first and makes the text opaque, which is why the text's box may
            // count as Covered.
            Fill(box.Left, box.Top, box.Right, box.Bottom, Screen(call.Brush));
            FontSpec font = call.Font;
            // The glyphs at the height the line takes on the screen.
            font.Pixels = std::max(
                1, static_cast<int>(std::lround(static_cast<double>(font.PixelHeight()) * height_ / clientHeight_)));
            font.Color = Screen(font.Color);
            FontLibrary& fonts = FontLibrary::Instance();
            const std::int64_t lineHeight = fonts.LineHeight(font);
            // Centres the font's line in the mapped box, since the two heights need not agree
            // after rounding: a line of 26 in a box of 30 starts 2 pixels down.
            const auto top = static_cast<int>(box.Top + (box.Bottom - box.Top - lineHeight) / 2);
            Surface surface = WholeSurface(pixels_.data(), width_, height_);
            fonts.DrawGlyphs(surface, static_cast<int>(box.Left), top, font, call.Text);
            return;
        }
        case Call::Kind::Rectangle: {
            int x1 = std::min(call.X0, call.X1);
            int x2 = std::max(call.X0, call.X1);
            int y1 = std::min(call.Y0, call.Y1);
            int y2 = std::max(call.Y0, call.Y1);
            if (x1 == x2 || y1 == y2) return;
            // The canvas's one-pixel outline becomes the client pixel's width on the screen.
            const Box outer = Mapped(x1, y1, x2, y2);
            const Box inner =
                Mapped(std::int64_t{x1} + 1, std::int64_t{y1} + 1, std::int64_t{x2} - 1, std::int64_t{y2} - 1);
            // The whole box is painted in the outline's colour and the inside over it. At twice
            // the size, a client box from 10 to 20 fills 20 to 40 and then 22 to 38, leaving an
            // outline 2 pixels wide.
            Fill(outer.Left, outer.Top, outer.Right, outer.Bottom, Screen(call.Pen));
            Fill(inner.Left, inner.Top, inner.Right, inner.Bottom, Screen(call.Brush));
            return;
        }
        case Call::Kind::Ellipse: {
            const int x1 = std::min(call.X0, call.X1);
            const int x2 = std::max(call.X0, call.X1);
            const int y1 = std::min(call.Y0, call.Y1);
            const int y2 = std::max(call.Y0, call.Y1);
            if (x1 == x2 || y1 == y2) return;
            const Box box = Mapped(x1, y1, x2, y2);
            const double cx = static_cast<double>(box.Left + box.Right) / 2.0;
            const double cy = static_cast<double>(box.Top + box.Bottom) / 2.0;
            const double rx = static_cast<double>(box.Right - box.Left) / 2.0;
            const double ry = static_cast<double>(box.Bottom - box.Top) / 2.0;
            // The outline as wide as a client pixel is on the screen.
            const double pen = std::max(1.0, static_cast<double>(width_) / clientWidth_);
            const TColor penColor = Screen(call.Pen);
            const TColor brushColor = Screen(call.Brush);
            const std::int64_t top = std::max<std::int64_t>(box.Top, 0);
            const std::int64_t bottom = std::min<std::int64_t>(box.Bottom, height_);
            const std::int64_t left = std::max<std::int64_t>(box.Left, 0);
            const std::int64_t right = std::min<std::int64_t>(box.Right, width_);
            for (std::int64_t y = top; y < bottom; ++y) {
                for (std::int64_t x = left; x < right; ++x) {
                    const double dx = (static_cast<double>(x) + 0.5 - cx);
                    const double dy = (static_cast<double>(y) + 0.5 - cy);
                    // A pixel belongs to the ellipse when its centre does. The box has some width
                    // and height in the client, and the tests below use the same centre with both
                    // half axes shortened by the outline's width.
                    if ((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) > 1.0) continue;
                    const double irx = rx - pen;
                    const double iry = ry - pen;
                    // An ellipse no thicker than its outline has no inside and is drawn in the
                    // pen's colour throughout; the first two tests also keep the divisions away
                    // from zero.
                    const bool inside = irx > 0 && iry > 0 && (dx * dx) / (irx * irx) + (dy * dy) / (iry * iry) <= 1.0;
                    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)] = inside ? brushColor : penColor;
                }
            }
            return;
        }
        case Call::Kind::Line: {
            const TColor pen = Screen(call.Pen);
            if (call.Y0 == call.Y1 || call.X0 == call.X1) {
                // Along an axis the line is the row or column of client pixels it covers, its end
                // point left out.
                const std::int64_t x0 = std::min(call.X0, call.X1);
                const std::int64_t y0 = std::min(call.Y0, call.Y1);
                std::int64_t x1 = std::max(call.X0, call.X1);
                std::int64_t y1 = std::max(call.Y0, call.Y1);
                std::int64_t from = call.Y0 == call.Y1 ? x0 : y0;
                std::int64_t to = call.Y0 == call.Y1 ? x1 : y1;
                const bool backwards = call.Y0 == call.Y1 ? call.X1 < call.X0 : call.Y1 < call.Y0;
                // The start point is drawn and the end point is not, whichever way the line runs.
                // From 2 to 6 it covers 2, 3, 4 and 5; from 6 to 2 it covers 3, 4, 5 and 6, hence
                // the shift by one. A line whose two points are equal covers nothing.
                if (backwards) {
                    ++from;
                    ++to;
                }
                if (call.Y0 == call.Y1) {
                    x1 = to;
                    const Box box = Mapped(from, y0, x1, y0 + 1);
                    Fill(box.Left, box.Top, box.Right, box.Bottom, pen);
                } else {
                    y1 = to;
                    const Box box = Mapped(x0, from, x0 + 1, y1);
                    Fill(box.Left, box.Top, box.Right, box.Bottom, pen);
                }
                return;
            }
            // Any other line: a band as wide as a client pixel along the exact line.
            const double sx = static_cast<double>(width_) / clientWidth_;
            const double sy = static_cast<double>(height_) / clientHeight_;
            // The band runs between the centres of the two end pixels. Both coordinates differ
            // here, so length is above zero and can be divided by.
            const double ax = (call.X0 + 0.5) * sx;
            const double ay = (call.Y0 + 0.5) * sy;
            const double bx = (call.X1 + 0.5) * sx;
            const double by = (call.Y1 + 0.5) * sy;
            const double length = std::hypot(bx - ax, by - ay);
            const double half = std::max(sx, sy) / 2.0;
            const Box box =
                Mapped(std::min(call.X0, call.X1), std::min(call.Y0, call.Y1),
                       std::int64_t{std::max(call.X0, call.X1)} + 1, std::int64_t{std::max(call.Y0, call.Y1)} + 1);
            for (std::int64_t y = std::max<std::int64_t>(box.Top, 0); y < std::min<std::int64_t>(box.Bottom, height_);
                 ++y) {
                for (std::int64_t x = std::max<std::int64_t>(box.Left, 0);
                     x < std::min<std::int64_t>(box.Right, width_); ++x) {
                    const double px = static_cast<double>(x) + 0.5 - ax;
                    const double py = static_cast<double>(y) + 0.5 - ay;
                    // Splits the way from the start to this pixel into a part along the line and a
                    // distance from it; the two decide together whether the pixel lies in the
                    // band.
                    const double along = (px * (bx - ax) + py * (by - ay)) / length;
                    const double across = std::abs(px * (by - ay) - py * (bx - ax)) / length;
                    // The end point is not drawn, as on the canvas.
                    if (across <= half && along >= -half && along < length - half) {
                        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)] = pen;
                    }
                }
            }
            return;
        }
        case Call::Kind::Picture: {
            const Bitmap& bitmap = *call.Picture;
            const Box box = Mapped(call.X0, call.Y0, std::int64_t{call.X0} + bitmap.Width(),
                                   std::int64_t{call.Y0} + bitmap.Height());
            // The same picture can come out in different sizes. With 640 client columns on 960,
            // one 3 wide takes 4 columns at x = 0 and 5 at x = 1, so the cache is keyed by size
            // too.
            const int width = static_cast<int>(box.Right - box.Left);
            const int height = static_cast<int>(box.Bottom - box.Top);
            if (width <= 0 || height <= 0) return;
            const std::vector<TColor>& scaled = ScaledFor(call, width, height);
            const std::int64_t x0 = std::max<std::int64_t>(box.Left, 0);
            const std::int64_t x1 = std::min<std::int64_t>(box.Right, width_);
            if (x0 >= x1) return;
            for (std::int64_t y = std::max<std::int64_t>(box.Top, 0); y < std::min<std::int64_t>(box.Bottom, height_);
                 ++y) {
                // The copy does no clipping of its own, so both pointers start at the first column
                // that lies on the screen.
                const TColor* from = scaled.data() + (y - box.Top) * width + (x0 - box.Left);
                std::copy(from, from + (x1 - x0), pixels_.data() + y * width_ + x0);
            }
            return;
        }
        case Call::Kind::Read: {
            const Box box = Mapped(call.X0, call.Y0, std::int64_t{call.X0} + 1, std::int64_t{call.Y0} + 1);
            // A point whose pixels are not wholly on the screen has no complete block to keep.
            if (box.Left < 0 || box.Top < 0 || box.Right > width_ || box.Bottom > height_) return;
            KeptBlock block;
            block.Color = call.Pen;
            for (std::int64_t y = box.Top; y < box.Bottom; ++y) {
                const TColor* row = pixels_.data() + y * width_;
                block.Pixels.insert(block.Pixels.end(), row + box.Left, row + box.Right);
            }
            // All blocks go at once. A pixel written back after that is filled flat unless its
            // point is read again.
            if (reads_.size() >= kMostReads) reads_.clear();
            auto& kept = reads_[std::int64_t{call.Y0} * clientWidth_ + call.X0];
            // The newest read first; a colour read again replaces its older block.
            if (!kept[0] || kept[0]->Color != block.Color) kept[1] = std::move(kept[0]);
            kept[0] = std::move(block);
            return;
        }
        case Call::Kind::Pixel: {
            const Box box = Mapped(call.X0, call.Y0, std::int64_t{call.X0} + 1, std::int64_t{call.Y0} + 1);
            // One client pixel may be several screen pixels of different colours, from a glyph's
            // edge or a scaled picture. Filling them with the single colour the program read would
            // leave a flat square, so the remembered block is copied back instead.
            const auto found = reads_.find(std::int64_t{call.Y0} * clientWidth_ + call.X0);
            if (found != reads_.end()) {
                for (const std::optional<KeptBlock>& block : found->second) {
                    if (!block || block->Color != call.Pen) continue;
                    // A block of another size cannot be laid over this box, so the pixel falls
                    // through to the flat fill.
                    if (block->Pixels.size() !=
                        static_cast<std::size_t>((box.Right - box.Left) * (box.Bottom - box.Top))) {
                        break;
                    }
                    const TColor* from = block->Pixels.data();
                    for (std::int64_t y = box.Top; y < box.Bottom; ++y, from += box.Right - box.Left) {
                        std::copy(from, from + (box.Right - box.Left), pixels_.data() + y * width_ + box.Left);
                    }
                    return;
                }
            }
            Fill(box.Left, box.Top, box.Right, box.Bottom, Screen(call.Pen));
            return;
        }
        case Call::Kind::Copy: {
            // Replaces the whole picture, so it belongs at the head of the list, where Add puts it
            // after emptying the rest. The swap is needed only when the order the pixels were kept
            // in differs from the present one.
            pixels_ = Resample(*call.Pixels, call.PixelsWidth, call.PixelsHeight, width_, height_);
            if ((call.Pen != 0) != swap_) SwapRedAndBlue(pixels_.data(), pixels_.data(), pixels_.size());
            return;
        }
    }
}

}  // namespace velmor::platform
