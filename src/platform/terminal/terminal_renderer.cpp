/*
 * Draws the visible page of a text screen on the terminal through ncurses and sends only what
 * differs from the last picture. The constructor settles the colour scheme and one glyph per
 * character code, so a curses session must already be running. After that present() is the entry
 * for each frame: it brings the colour pairs up to date, turns each cell into a glyph with colours
 * and compares that with its record of what was drawn. invalidate() empties this record to force a
 * full repaint. On a terminal that is too small, a message takes the place of the page.
 */
#include "platform/terminal/terminal_renderer.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <climits>
#include <cwchar>
#include <string>

#include "platform/terminal/terminal_cp437.h"

namespace talv {

namespace {

constexpr int ROWS = TextScreen::ROWS;
constexpr int COLUMNS = TextScreen::COLUMNS;

ColourCapabilities readCapabilities()
{
    ColourCapabilities caps;
    caps.hasColours = has_colors();
    // COLORS and COLOR_PAIRS are set by start_color(), so they are read only after it succeeds; a
    // failure counts as having no colours.
    if (caps.hasColours && start_color() == OK) {
        caps.colours = COLORS;
        caps.pairs = COLOR_PAIRS;
        caps.canRedefine = can_change_color();
        caps.directColour = tigetflag("RGB") > 0;
    } else {
        caps.hasColours = false;
    }
    return caps;
}

ColourScheme makeScheme(std::optional<ColourTier> wanted)
{
    ColourCapabilities caps = readCapabilities();
    ColourTier tier = wanted ? fitColourTier(*wanted, caps) : chooseColourTier(caps);
    return ColourScheme(tier, caps.colours, caps.pairs);
}

// The locale must have bytes for the character and it must fill exactly one column, or the rest of
// its row would shift.
bool encodable(char32_t c)
{
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, wchar_t(c), &state) != size_t(-1) && wcwidth(wchar_t(c)) == 1;
}

// Breaks the text into lines of at most `width` characters at blanks.
std::vector<std::string> wrap(const std::string& text, size_t width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // A word longer than a line is cut: at width 10, 25 letters give two full lines and leave
        // 5 to go on with. The width must be at least 1, or the word would never get shorter.
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // The 1 is the joining blank: at width 10, a line of 4 still takes a word of 5.
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

TerminalRenderer::TerminalRenderer(std::optional<ColourTier> wanted)
    : scheme_(makeScheme(wanted)), pairs_(size_t(scheme_.pairCount())), drawn_(size_t(ROWS * COLUMNS))
{
    // -1 marks a colour slot not yet defined.
    slots_.fill(-1);
    chooseGlyphs();
    curs_set(0);
    leaveok(stdscr, TRUE);
    invalidate();
}

void TerminalRenderer::chooseGlyphs()
{
    for (int code = 0; code < 256; ++code) {
        Glyph& g = glyphs_[size_t(code)];
        char32_t u = cp437ToUnicode(uint8_t(code));
        if (encodable(u)) {
            g.character = wchar_t(u);
            continue;
        }
        Cp437Fallback f = cp437Fallback(uint8_t(code));
        g.character = wchar_t(f.ascii);
        if (f.acs) {
            // ncurses' line-drawing cell for this terminal and locale.
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t attributes = 0;
            short pair = 0;
            if (getcchar(NCURSES_WACS(f.acs), text, &attributes, &pair, nullptr) != ERR && text[0]) {
                g.character = text[0];
                // Only the character set flag is kept; colour, bold and reverse come from the cell
                // being drawn.
                g.extraAttributes = attributes & A_ALTCHARSET;
            }
        }
    }
}

bool TerminalRenderer::tooSmall() const { return LINES < ROWS || COLS < COLUMNS; }

void TerminalRenderer::invalidate()
{
    // Makes the next present() draw even if the screen's generation has not moved.
    complete_ = false;
    for (auto& d : drawn_) d.reset();
    werase(stdscr);
    // The terminal may have rearranged what it shows; paint it all again.
    clearok(curscr, TRUE);
}

void TerminalRenderer::definePair(int pair, PairColours colours)
{
    // Pair 0 is the terminal's default pair, which ncurses sets through a call of its own.
    if (pair == 0) assume_default_colors(colours.foreground, colours.background);
    else init_extended_pair(pair, colours.foreground, colours.background);
}

void TerminalRenderer::updateColours(const EgaPalette& palette, bool blinkOff)
{
    // Every pair is a nearest-colour search or two: a screen update that
    // only changes text keeps the pairs as they are. The terminal holds on
    // to them across a resize, so invalidate() leaves them alone.
    if (colourPalette_ == palette && colourBlinkOff_ == blinkOff) return;
    colourPalette_ = palette;
    colourBlinkOff_ = blinkOff;
    ++colourUpdates_;
    if (scheme_.tier() == ColourTier::Redefine) {
        for (int entry = 0; entry < 16; ++entry) {
            int value = palette[size_t(entry)];
            if (slots_[size_t(entry)] == value) continue;
            uint32_t rgb = egaToRgb(value);
            // Rounded up: ncurses scales back down with truncation.
            auto scale = [](uint32_t level) { return int((level * 1000 + 254) / 255); };
            // Level 170 becomes 667, which scales back to 170; a truncated 666 would come back as
            // 169.
            init_extended_color(scheme_.slotOf(entry), scale(rgb >> 16 & 255), scale(rgb >> 8 & 255), scale(rgb & 255));
            slots_[size_t(entry)] = value;
        }
    }
    // pairs_[k] remembers the colours of pair first + k.
    int first = scheme_.pairPerAttribute() ? scheme_.firstPair() : 0;
    for (size_t k = 0; k < pairs_.size(); ++k) {
        int pair = first + int(k);
        PairColours colours = scheme_.pairColours(pair, palette, blinkOff);
        if (pairs_[k] == colours) continue;
        definePair(pair, colours);
        pairs_[k] = colours;
    }
}

void TerminalRenderer::drawCell(int row, int column, const DrawnCell& cell)
{
    // A blank cell takes the glyph of code 32 but keeps its colours, so the background stays.
    const Glyph& g = glyphs_[cell.colour.blank ? ' ' : cell.character];
    attr_t attributes = attr_t(g.extraAttributes);
    if (cell.colour.bold) attributes |= A_BOLD;
    if (cell.colour.reverse) attributes |= A_REVERSE;
    int pair = cell.colour.pair;
    wchar_t text[2] = {g.character, 0};
    cchar_t cc;
    // The pair goes in by pointer, as ncurses allows for numbers beyond a short; the 0 before it
    // is then ignored.
    setcchar(&cc, text, attributes, 0, &pair);
    // Does not move the cursor, so the bottom right cell is as good as any.
    mvwadd_wchnstr(stdscr, row, column, &cc, 1);
}

void TerminalRenderer::present(const TextScreen& screen, bool blinkOff)
{
    if (tooSmall()) {
        // The message is laid out again only when the size differs from the one it was last shown
        // at.
        if (COLS != messageColumns_ || LINES != messageLines_) showSizeMessage(screen.palette());
        return;
    }
    // Nonzero while the message is on the window, which must be wiped before the page returns.
    if (messageColumns_) {
        messageColumns_ = messageLines_ = 0;
        invalidate();
    }

    bool changed = !complete_ || screen.generation() != generation_;
    if (changed) {
        hasBlinking_ = false;
        for (auto& row : screen.page(screen.visiblePage()))
            for (auto& c : row) hasBlinking_ = hasBlinking_ || (c.attribute & 0x80);
    }
    // Without blinking cells the phase counts as on, so a new phase alone causes no redraw.
    bool blink = blinkOff && hasBlinking_;
    if (!changed && blink == blinkOff_) return;

    const EgaPalette& palette = screen.palette();
    // Comes before the cells, which refer to these pairs by number.
    updateColours(palette, blink);
    const TextScreen::Page& page = screen.page(screen.visiblePage());
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            const TextScreen::Cell& cell = page[size_t(r)][size_t(c)];
            DrawnCell d{cell.character, scheme_.cellColour(cell.attribute, palette, blink)};
            std::optional<DrawnCell>& last = drawn_[size_t(r * COLUMNS + c)];
            if (last == d) continue;
            drawCell(r, c, d);
            last = d;
        }
    }
    generation_ = screen.generation();
    blinkOff_ = blink;
    complete_ = true;
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalRenderer::showSizeMessage(const EgaPalette& palette)
{
    updateColours(palette, false);
    messageColumns_ = COLS;
    messageLines_ = LINES;
    complete_ = false;
    werase(stdscr);
    std::string text = "Talvern needs a terminal of at least 80x25; this one is " + std::to_string(COLS) + "x" +
                       std::to_string(LINES) + ". Enlarge it, or press Q to quit.";
    // Light grey on black, as the page's own text.
    CellColour colour = scheme_.cellColour(0x07, palette, false);
    int pair = colour.pair;
    wattr_set(stdscr, colour.bold ? A_BOLD : A_NORMAL, 0, &pair);
    int y = 0;
    // At least one column, since wrap() cannot end with a width of 0.
    for (const std::string& line : wrap(text, size_t(COLS > 0 ? COLS : 1))) {
        if (y >= LINES) break;
        mvwaddnstr(stdscr, y++, 0, line.c_str(), int(line.size()));
    }
    // Back to pair 0, so that later writes to the window do not inherit the message's colours.
    int plain = 0;
    wattr_set(stdscr, A_NORMAL, 0, &plain);
    wnoutrefresh(stdscr);
    doupdate();
}

} // namespace talv
