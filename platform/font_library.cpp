// Anti-aliased glyph rendering through FreeType, with caches; the font files come from FontFileFinder.
#include "platform/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/font_files.h"
#include "platform/text_codec.h"

namespace velmor::platform {
namespace {

// Measures and draws single-line text from cached glyph bitmaps. A request passes through Get,
// which finds the face instance for a name, weight and pixel size; on a miss, Resolve turns the
// name into a file and Open loads that file at that size. GlyphOf then renders each byte's glyph
// the first time it is needed, and TextWidth and DrawGlyphs both advance by the same whole-pixel
// widths, so measured and drawn text agree. The caches only grow and live as long as the library
// object, and nothing here locks them.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The game names fonts of another system. Each maps to families with the same metrics where such
// exist; "MS Sans Serif" only needs some plain sans font.
std::vector<std::string> CandidateFamilies(std::string_view name) {
    const std::string key = Lower(name);
    if (key == "arial") return {"Liberation Sans"};
    if (key == "courier new") return {"Liberation Mono"};
    if (key == "ms sans serif") return {"Liberation Sans", "DejaVu Sans"};
    return {std::string(name)};
}

struct Glyph {
    int Left = 0;  // from the pen position to the bitmap's left column
    int Top = 0;   // from the baseline up to the bitmap's top row
    int Width = 0;
    int Rows = 0;
    int Advance = 0;  // whole pixels
    std::vector<std::uint8_t> Coverage;
};

// One face at one pixel size, with its glyphs for the 256 Windows-1251 bytes rendered on demand.
struct FaceInstance {
    std::string File;
    int Index = 0;
    int PixelSize = 0;
    // Closed by Impl's destructor once the instance is in Instances; FaceInstance itself does not
    // release it.
    FT_Face Face = nullptr;
    int Ascent = 0;
    int Descent = 0;
    std::array<std::unique_ptr<Glyph>, 256> Glyphs;
};

// A font as the callers name it, pointing at its instance, so a lookup is a few comparisons.
struct Alias {
    std::string Name;
    bool Bold = false;
    int Size = 0;
    FaceInstance* Target = nullptr;
};

struct ResolvedFile {
    std::string Key;  // lower-case name plus the weight
    std::string File;
    int Index = 0;
};

}  // namespace

struct FontLibrary::Impl {
    FT_Library Library = nullptr;
    FontFileFinder Finder;
    std::vector<ResolvedFile> Files;
    // Held by pointer so that an instance keeps its address when the vector grows; Alias::Target
    // and the references Get returns depend on that.
    std::vector<std::unique_ptr<FaceInstance>> Instances;
    std::vector<Alias> Aliases;
    Alias* Last = nullptr;

    // Faces are closed before the library, because FT_Done_FreeType also destroys any faces still
    // open and they could not be closed after it. The null check covers a library that never
    // started.
    ~Impl() {
        for (auto& instance : Instances) {
            if (instance->Face) FT_Done_Face(instance->Face);
        }
        if (Library) FT_Done_FreeType(Library);
    }

    // Finds the file for a name and weight, trying the candidate families in order and remembering
    // the first hit. The key ignores case, so "Arial" in bold is stored as "arial:bold". Failures
    // are not remembered, so a later call searches again. The returned reference lasts only until
    // the next entry is added to Files.
    const ResolvedFile& Resolve(const FontSpec& font) {
        std::string key = Lower(font.Name) + (font.Bold ? ":bold" : ":regular");
        for (const auto& resolved : Files) {
            if (resolved.Key == key) return resolved;
        }
        const std::vector<std::string> candidates = CandidateFamilies(font.Name);
        for (const auto& family : candidates) {
            if (std::optional<FontFile> file = Finder.Find(family, font.Bold)) {
                Files.push_back({std::move(key), std::move(file->Path), file->Index});
                return Files.back();
            }
        }
        std::string wanted;
        for (const auto& family : candidates) wanted += (wanted.empty() ? "" : " or ") + family;
        throw Error("font \"" + font.Name + "\" not found: no installed font of the family " + wanted);
    }

    // Instances are shared by file, face index and size, not by name: "Arial" and "MS Sans Serif"
    // use one instance at equal size and weight when both resolve to Liberation Sans. A new one is
    // stored only after every step has succeeded.
    FaceInstance& Open(const ResolvedFile& resolved, int pixelSize) {
        for (auto& instance : Instances) {
            if (instance->File == resolved.File && instance->Index == resolved.Index &&
                instance->PixelSize == pixelSize) {
                return *instance;
            }
        }
        auto instance = std::make_unique<FaceInstance>();
        instance->File = resolved.File;
        instance->Index = resolved.Index;
        instance->PixelSize = pixelSize;
        if (FT_New_Face(Library, resolved.File.c_str(), resolved.Index, &instance->Face) != 0) {
            throw Error("font file " + resolved.File + " cannot be loaded");
        }
        if (FT_Set_Pixel_Sizes(instance->Face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            // The instance is not in Instances yet, so the destructor would never reach this face.
            FT_Done_Face(instance->Face);
            throw Error("font file " + resolved.File + " cannot be scaled to " + std::to_string(pixelSize) + " pixels");
        }
        // FreeType rounds the ascender up and the descender down to whole pixels, so the line
        // box holds every glyph of the face.
        const FT_Size_Metrics& metrics = instance->Face->size->metrics;
        // The metrics are in 64ths of a pixel, and the descender is negative below the baseline:
        // an ascender of 704 gives 11 and a descender of -192 gives 3, for a line height of 14.
        instance->Ascent = static_cast<int>(metrics.ascender >> 6);
        instance->Descent = static_cast<int>((-metrics.descender) >> 6);
        // A face without usable vertical metrics still gets a line as high as its pixel size.
        if (instance->Ascent + instance->Descent <= 0) {
            instance->Ascent = pixelSize;
            instance->Descent = 0;
        }
        Instances.push_back(std::move(instance));
        return *Instances.back();
    }

    // Looks up the last font used, then the known aliases, and only then resolves and opens. Size
    // here is in pixels: 8 points become (8 * 96 + 36) / 72 = 11, and the clamp turns a size of
    // zero or less into 1. Colour is not compared, since glyphs hold only coverage. Names are
    // compared exactly, so another spelling in capitals adds an alias but reaches the same
    // instance.
    FaceInstance& Get(const FontSpec& font) {
        const int size = std::clamp(font.PixelHeight(), 1, 2000);
        if (Last && Last->Size == size && Last->Bold == font.Bold && Last->Name == font.Name) {
            return *Last->Target;
        }
        for (auto& alias : Aliases) {
            if (alias.Size == size && alias.Bold == font.Bold && alias.Name == font.Name) {
                Last = &alias;
                return *alias.Target;
            }
        }
        FaceInstance& instance = Open(Resolve(font), size);
        Aliases.push_back({font.Name, font.Bold, size, &instance});
        // Adding an alias may move the whole vector and leave Last dangling, so Last is set again
        // right after it.
        Last = &Aliases.back();
        return instance;
    }

    // Renders a byte's glyph once and keeps it. If loading or rendering fails, the empty glyph is
    // kept too: it draws nothing, has no advance and is not tried again. A character the font
    // lacks has index 0, which is the font's own missing-glyph shape.
    const Glyph& GlyphOf(FaceInstance& instance, unsigned char byte) {
        std::unique_ptr<Glyph>& slot = instance.Glyphs[byte];
        if (slot) return *slot;
        auto glyph = std::make_unique<Glyph>();
        const FT_UInt index = FT_Get_Char_Index(instance.Face, Cp1251ToUnicode(byte));
        if (FT_Load_Glyph(instance.Face, index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(instance.Face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            // The face has one glyph slot that the next load overwrites, so everything needed is
            // copied out of it.
            const FT_GlyphSlot slotData = instance.Face->glyph;
            const FT_Bitmap& bitmap = slotData->bitmap;
            glyph->Left = slotData->bitmap_left;
            glyph->Top = slotData->bitmap_top;
            // Rounds 64ths to the nearest pixel: 416 (6.5 pixels) becomes 448 >> 6 = 7.
            glyph->Advance = static_cast<int>((slotData->advance.x + 32) >> 6);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
                glyph->Width = static_cast<int>(bitmap.width);
                glyph->Rows = static_cast<int>(bitmap.rows);
                glyph->Coverage.resize(static_cast<std::size_t>(glyph->Width) * glyph->Rows);
                for (int row = 0; row < glyph->Rows; ++row) {
                    // Source rows are pitch bytes apart, which may exceed the width; the copy is
                    // packed without padding, as DrawGlyphs expects.
                    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                    std::copy(src, src + glyph->Width,
                              glyph->Coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph->Width);
                }
            }
        }
        slot = std::move(glyph);
        return *slot;
    }
};

FontLibrary& FontLibrary::Instance() {
    // Built on the first call; if the constructor throws, the next call tries again.
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->Library) != 0) throw Error("the font renderer cannot be started");
}

FontLibrary::~FontLibrary() = default;

int FontLibrary::TextWidth(const FontSpec& font, std::string_view text) {
    FaceInstance& instance = impl_->Get(font);
    int width = 0;
    for (char c : text) width += impl_->GlyphOf(instance, static_cast<unsigned char>(c)).Advance;
    return width;
}

int FontLibrary::LineHeight(const FontSpec& font) {
    const auto& instance = impl_->Get(font);
    return instance.Ascent + instance.Descent;
}

int FontLibrary::Ascent(const FontSpec& font) { return impl_->Get(font).Ascent; }

void FontLibrary::DrawGlyphs(Surface& surface, int x, int y, const FontSpec& font, std::string_view text) {
    FaceInstance& instance = impl_->Get(font);
    const TColor color = font.Color & 0x00FFFFFF;
    const unsigned r = RedOf(color);
    const unsigned g = GreenOf(color);
    const unsigned b = BlueOf(color);
    // The clip rectangle is cut to the surface itself, so a clip reaching past the edges cannot
    // lead to writes outside Pixels.
    const int clipLeft = std::max(surface.ClipLeft, 0);
    const int clipTop = std::max(surface.ClipTop, 0);
    const int clipRight = std::min(surface.ClipRight, surface.Width);
    const int clipBottom = std::min(surface.ClipBottom, surface.Height);
    // 64-bit positions so that texts placed far outside the surface cannot overflow.
    std::int64_t penX = x;
    const std::int64_t baseline = static_cast<std::int64_t>(y) + instance.Ascent;
    for (char c : text) {
        const Glyph& glyph = impl_->GlyphOf(instance, static_cast<unsigned char>(c));
        const std::int64_t left = penX + glyph.Left;
        const std::int64_t top = baseline - glyph.Top;
        penX += glyph.Advance;
        // Intersects the glyph's box with the clip. For a glyph 6 wide at left = -2 with clipLeft
        // 0, x runs from 0 to 4 and coverage is read from column 2. An empty glyph or one wholly
        // outside gives an empty range.
        const std::int64_t x0 = std::max<std::int64_t>(left, clipLeft);
        const std::int64_t x1 = std::min<std::int64_t>(left + glyph.Width, clipRight);
        const std::int64_t y0 = std::max<std::int64_t>(top, clipTop);
        const std::int64_t y1 = std::min<std::int64_t>(top + glyph.Rows, clipBottom);
        for (std::int64_t py = y0; py < y1; ++py) {
            const std::uint8_t* coverage = glyph.Coverage.data() + (py - top) * glyph.Width + (x0 - left);
            TColor* dst = surface.Pixels + py * surface.Width + x0;
            for (std::int64_t px = x0; px < x1; ++px, ++coverage, ++dst) {
                const unsigned a = *coverage;
                if (a == 0) continue;
                if (a == 255) {
                    *dst = color;
                    continue;
                }
                // Weighted mean of text colour and old pixel, with 127 added to round to nearest.
                // Black over white at coverage 64 gives (0 + 255 * 191 + 127) / 255 = 191.
                const unsigned inv = 255 - a;
                const TColor old = *dst;
                *dst = RGB(static_cast<std::uint8_t>((r * a + RedOf(old) * inv + 127) / 255),
                           static_cast<std::uint8_t>((g * a + GreenOf(old) * inv + 127) / 255),
                           static_cast<std::uint8_t>((b * a + BlueOf(old) * inv + 127) / 255));
            }
        }
    }
}

// Resolves the file without opening the face, and returns a copy, so the caller holds no reference
// into Files.
std::string FontLibrary::FileFor(const FontSpec& font) { return impl_->Resolve(font).File; }

}  // namespace velmor::platform
