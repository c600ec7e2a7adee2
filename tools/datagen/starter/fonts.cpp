/*
 * Turns two text sources into fonts and adds them to an archive, each size under its own name.
 * Nine of the ten come from a single set of pen strokes: read_typeface parses it once, Ink works
 * out how much of each pixel a pen covers, and color_glyph or large_small_font turns that into
 * pixels. small_font instead reads ready-made pixel pictures from a source of its own. Glyph lists
 * start at the space and skip no code, because a glyph's place in the list is its code minus that
 * of the space.
 */
#include "datagen/starter/fonts.h"

#include "datagen/format/font.h"
#include "datagen/starter/palette.h"

#include <cmath>
#include <iterator>
#include <map>
#include <sstream>

namespace datagen::starter {
namespace {

constexpr int FIRST_SYMBOL = 127, LAST_SYMBOL = 134;
constexpr int TABULAR_ONE = 132; // in the small fonts: a "1" as wide as the other digits
constexpr int BASELINE_ROW = 6, LAST_ROW = 8;
constexpr int SMALL_FONT_HEIGHT = 5, SMALL_SPACE_WIDTH = 4; // as wide as a digit, so that blanks can pad numbers

// The lines of a glyph source that are neither empty nor comments.
std::vector<std::string> source_lines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream text(read_asset(name));
    for (std::string line; std::getline(text, line);) {
        // A line is dropped if it starts with two of these signs, so no row of a pixel picture may
        // begin that way. A single one is kept, which lets a line describe that character itself.
        if (!line.empty() && !line.starts_with("##"))
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream text(line);
    return {std::istream_iterator<std::string>(text), {}};
}

// ---- The typeface of pen strokes

struct Point {
    double x, y;
};

struct Segment {
    Point from, to;
};

using Strokes = std::vector<Segment>;
using Typeface = std::map<int, Strokes>;

Typeface read_typeface() {
    Typeface typeface;
    for (const std::string& line : source_lines("fonts/strokes.txt")) {
        const std::vector<std::string> words = words_of(line);
        // A one-character word stands for itself and a longer one is a decimal code: "7" is the
        // digit seven, "127" is code 127. A second line for the same code adds its strokes to the
        // first.
        Strokes& strokes = typeface[words[0].size() == 1 ? words[0][0] : std::stoi(words[0])];
        const auto point = [&](size_t i) { return Point{double(words[i][0] - '0'), double(words[i][1] - '0')}; };
        for (size_t i = 1; i < words.size(); ++i) {
            // A slash lifts the pen. The first point after it, or on the line, is joined to
            // itself, so a lone point still makes a dot. "- 03 43" gives (0,3)-(0,3) and then
            // (0,3)-(4,3).
            if (words[i] != "/")
                strokes.push_back({point(i == 1 || words[i - 1] == "/" ? i : i - 1), point(i)});
        }
    }
    return typeface;
}

// Sizes in pixels. The nib is an ellipse; a wide one makes the letters bold.
struct Pen {
    int grid; // between two rows or columns of the source
    int width, height;
    int gap;        // after each letter; it holds the shadow
    int border = 0; // a dark line all round, in place of the shadow
};

double distance_to(Point p, Segment s) {
    const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y, length_squared = dx * dx + dy * dy;
    // The nearest point of the segment, as a share of its length held within 0 to 1. A dot has no
    // length to divide by, so it takes 0 and the distance is measured to its one point.
    const double t =
        length_squared > 0 ? saturate(((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / length_squared) : 0;
    return std::hypot(p.x - s.from.x - t * dx, p.y - s.from.y - t * dy);
}

// How much of each pixel of a glyph the pen covers, from 0 to 1.
class Ink {
public:
    Ink(const Strokes& strokes, Pen pen) : height(LAST_ROW * pen.grid + pen.height + 2 * pen.border) {
        double last_column = 1; // of a space
        Strokes in_nibs;        // measured in these, the nib is a circle of diameter 1
        for (const Segment& s : strokes) {
            // The first stroke replaces the width meant for a space, so that a glyph in column 0
            // can be narrower than one. Looking at the ends is enough, since read_typeface makes
            // every start the end of some segment too.
            last_column = std::max(in_nibs.empty() ? 0 : last_column, s.to.x);
            const auto scaled = [&](Point p) { return Point{p.x * pen.grid / pen.width, p.y * pen.grid / pen.height}; };
            in_nibs.push_back({scaled(s.from), scaled(s.to)});
        }
        // This must be set before the loops below, which run up to it. With grid 4, width 6, no
        // gap and border 2, a space is 1 * 4 + 6 + 0 + 4 = 14 pixels wide.
        width = int(last_column) * pen.grid + pen.width + pen.gap + 2 * pen.border;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                coverage_.push_back(sample(in_nibs, pen, x - pen.border, y - pen.border));
        }
    }

    // Pixels outside the glyph count as bare, so the shadow, the border and the blank top row of
    // large_small_font can ask beyond the edges without checks of their own.
    double at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height ? coverage_[y * width + x] : 0; }
    bool is_solid(int x, int y) const { return at(x, y) > 0.5; }

    int width, height;

private:
    // Tests a 4 by 4 grid of points inside the pixel, so the result moves in steps of 1/16. A
    // point under several strokes counts once, which keeps crossings from getting heavier.
    static double sample(const Strokes& strokes, Pen pen, int x, int y) {
        constexpr int SIDE = 4;
        int hits = 0;
        for (int i = 0; i < SIDE * SIDE; ++i) {
            // Moves the point into the nib units of the strokes. Subtracting 0.5 lets a stroke in
            // column 0 fill the pixels from 0 to the pen's width, rather than lose half its nib
            // beyond the edge.
            const Point p{(x + (i % SIDE + 0.5) / SIDE) / pen.width - 0.5,
                          (y + (i / SIDE + 0.5) / SIDE) / pen.height - 0.5};
            hits += std::ranges::any_of(strokes, [&](const Segment& s) { return distance_to(p, s) <= 0.5; });
        }
        return double(hits) / (SIDE * SIDE);
    }

    std::vector<double> coverage_;
};

// From the top of the capitals to the baseline.
struct Finish {
    Color top, middle, bottom;
};

constexpr Finish GOLD{rgb(0xFFF8D8), rgb(0xFFC838), rgb(0xD06010)};
constexpr Finish STEEL{rgb(0xC8DCF0), rgb(0x98B4D8), rgb(0x7090C0)};
constexpr Finish AMBER{rgb(0xFFFFC8), rgb(0xFFE050), rgb(0xFFA820)};
constexpr Finish CHALK{rgb(0xFFFFFF), rgb(0xF0F0F0), rgb(0xD0D0D0)};

bool is_shaded(const Ink& ink, Pen pen, int x, int y) {
    // Shadow pixels lie down and to the right of solid ones. With a gap of 1 both tests are the
    // same; with a gap of 2 they cover both diagonal steps, so no hole opens between letter and
    // shadow.
    if (pen.border == 0)
        return ink.is_solid(x - 1, y - 1) || ink.is_solid(x - pen.gap, y - pen.gap);
    for (int dy = -pen.border; dy <= pen.border; ++dy) {
        for (int dx = -pen.border; dx <= pen.border; ++dx) {
            if (ink.is_solid(x + dx, y + dy))
                return true;
        }
    }
    return false;
}

Image color_glyph(const Strokes& strokes, Pen pen, Finish finish) {
    const Ink ink(strokes, pen);
    const double cap_height = BASELINE_ROW * pen.grid + pen.height;
    Image glyph(ink.width, ink.height, TRANSPARENT);
    for (int y = 0; y < ink.height; ++y) {
        // Colours run from the top of the capitals at 0 to the baseline at 1. Strokes that hang
        // lower go past 1: with grid 2 and height 2 the capitals take 14 pixels, and the lowest
        // row of 18 is at 17.5 / 14 = 1.25.
        const Color fill = gradient({finish.top, finish.middle, finish.bottom}, (y - pen.border + 0.5) / cap_height);
        for (int x = 0; x < ink.width; ++x) {
            // One-pixel strokes are sharpest as they are; thicker ones get their slopes smoothed.
            const double cover = pen.grid == 1 ? ink.is_solid(x, y) : smoothstep(0.1, 0.8, ink.at(x, y));
            // Partly covered pixels are mixed towards black, which suits the black shadow or
            // border beside them. Fainter ones fall through to the shadow test and stay
            // transparent if that fails as well.
            if (cover > 0.3)
                glyph.at(x, y) = nearest_color(fill * cover);
            else if (is_shaded(ink, pen, x, y))
                glyph.at(x, y) = nearest_color(BLACK);
        }
    }
    return glyph;
}

// A code without strokes gets an empty list and is drawn as a blank as wide as a space, so gaps in
// the source don't shift later glyphs. The list is static because the function returns a
// reference.
const Strokes& strokes_of(const Typeface& typeface, int code) {
    static const Strokes none;
    const auto found = typeface.find(code);
    return found != typeface.end() ? found->second : none;
}

Bytes color_font(const Typeface& typeface, Pen pen, Finish finish) {
    // The baseline is the lowest pixel row of a stroke on the baseline, counted from 0. For grid
    // 2, height 2 and border 1 it is 12 + 2 + 1 - 1 = 14.
    FontInfo font{.baseline = BASELINE_ROW * pen.grid + pen.height + pen.border - 1, .palette = game_palette()};
    Pen fine_pen = pen; // a broad nib would clog the symbols
    fine_pen.width = pen.height;
    for (int code = ' '; code <= LAST_SYMBOL; ++code)
        font.glyphs.push_back(color_glyph(strokes_of(typeface, code), code < FIRST_SYMBOL ? pen : fine_pen, finish));
    font.width = font.glyphs['N' - ' '].width;
    return write_font(font);
}

// The small font for large screens: twice the height of the five-pixel one, with a blank row on top.
Bytes large_small_font(const Typeface& typeface) {
    constexpr Pen PEN{.grid = 1, .width = 2, .height = 1, .gap = 1};
    FontInfo font{.baseline = BASELINE_ROW};
    for (int code = ' '; code <= TABULAR_ONE; ++code) {
        const Ink ink(strokes_of(typeface, code == TABULAR_ONE ? '1' : code), PEN);
        Image glyph(ink.width, 2 * SMALL_FONT_HEIGHT);
        for (int y = 0; y < glyph.height; ++y) {
            // Asking for the row above shifts the ink down by one and leaves row 0 blank. The
            // pixels are just 1 or 0, as this font has no palette.
            for (int x = 0; x < glyph.width; ++x)
                glyph.at(x, y) = ink.is_solid(x, y - 1);
        }
        font.glyphs.push_back(glyph);
    }
    font.width = font.glyphs['0' - ' '].width;
    // The space came out of the loop with the width of an empty stroke list; this gives it that of
    // the digit 0, so that blanks can pad numbers here too.
    font.glyphs[0] = Image(font.width, 2 * SMALL_FONT_HEIGHT);
    return write_font(font);
}

// ---- The five-pixel font

Bytes small_font() {
    std::map<int, Image> pictures;
    const std::vector<std::string> lines = source_lines("fonts/small.txt");
    // A block is one line of characters and five rows of pictures, so 12 lines make blocks at 0
    // and 6. An incomplete block at the end is ignored.
    for (size_t block = 0; block + SMALL_FONT_HEIGHT < lines.size(); block += SMALL_FONT_HEIGHT + 1) {
        const std::vector<std::string> characters = words_of(lines[block]);
        for (int y = 0; y < SMALL_FONT_HEIGHT; ++y) {
            const std::vector<std::string> rows = words_of(lines[block + 1 + y]);
            for (size_t i = 0; i < characters.size(); ++i) {
                const int width = int(rows.at(i).size());
                // The picture is made on its first row, with a blank column on the right to part
                // the letters, and found again on the others. All five rows of a character must
                // therefore be equally wide. A row with too few pictures throws at the line
                // before.
                Image& picture = pictures.try_emplace(characters[i][0], width + 1, SMALL_FONT_HEIGHT).first->second;
                for (int x = 0; x < width; ++x)
                    picture.at(x, y) = rows[i][x] != '.';
            }
        }
    }

    FontInfo font{.width = 5, .baseline = SMALL_FONT_HEIGHT - 1};
    for (int code = ' '; code <= TABULAR_ONE; ++code) {
        // Small letters share the pictures of the capitals. A space can't be listed in the source,
        // since words are split at blanks, so it always takes the blank picture below.
        const auto found = pictures.find(code == TABULAR_ONE ? '1' : std::toupper(code));
        font.glyphs.push_back(found != pictures.end() ? found->second : Image(SMALL_SPACE_WIDTH, SMALL_FONT_HEIGHT));
    }
    return write_font(font);
}

} // namespace

void add_fonts(Archive& archive) {
    const Typeface typeface = read_typeface();
    // The two pens give the same font for low and high resolution. Their values are grid, width,
    // height, gap and border; for the first font they make glyphs 8 * 2 + 2 + 2 = 20 and 8 * 4 + 4
    // + 4 = 40 pixels high.
    const auto add_sizes = [&](const std::string& name, Finish finish, Pen low, Pen high) {
        archive.add(name + ".fnt", color_font(typeface, low, finish));
        archive.add(name + "h.fnt", color_font(typeface, high, finish));
    };
    add_sizes("font1-1", GOLD, {2, 3, 2, 0, 1}, {4, 6, 4, 0, 2});
    add_sizes("font2-1", STEEL, {1, 2, 1, 1}, {2, 3, 2, 2}); // menu items
    add_sizes("font2-2", AMBER, {1, 2, 1, 1}, {2, 3, 2, 2}); // the current one
    add_sizes("font2-3", CHALK, {1, 1, 1, 1}, {2, 2, 2, 2});
    archive.add("font3-1.fnt", small_font());
    archive.add("font3-1h.fnt", large_small_font(typeface));
}

} // namespace datagen::starter
