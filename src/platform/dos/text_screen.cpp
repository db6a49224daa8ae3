/*
 * Models the text screen in memory: printing writes cells into the active page at the cursor,
 * while readers look at the visible page. Every print call ends in putCharacter, which stores the
 * cell in the current colours and moves the cursor. A change that can be seen raises generation_,
 * so a renderer comparing counts can skip redrawing; writes to the hidden page leave it alone
 * until selectPages shows that page.
 */
#include "platform/dos/text_screen.h"

#include <string>

namespace talv {

TextScreen::TextScreen() { setTextMode(); }

void TextScreen::setTextMode()
{
    for (auto& p : pages_)
        for (auto& r : p) r.fill(Cell{});
    palette_ = STANDARD_PALETTE;
    active_ = visible_ = 0;
    row_ = column_ = 1;
    foreground_ = 7;
    background_ = 0;
    ++generation_;
}

void TextScreen::selectPages(int active, int visible)
{
    if (active != KEEP) active_ = active & 1;
    if (visible != KEEP && (visible & 1) != visible_) {
        visible_ = visible & 1;
        ++generation_;
    }
}

void TextScreen::setColour(int foreground, int background)
{
    if (foreground != KEEP) foreground_ = foreground & 31;
    if (background != KEEP) background_ = background & 7;
}

void TextScreen::placeCursor(int row, int column)
{
    if (row != KEEP && row >= 1 && row <= ROWS) row_ = row;
    if (column >= 1 && column <= COLUMNS) column_ = column;
}

uint8_t TextScreen::attribute() const
{
    // Foreground 16 to 31 means blinking: its bit 4 moves up to bit 7. Foreground 20 on background
    // 1 gives 0x80 | 0x10 | 0x04 = 0x94.
    return uint8_t(((foreground_ & 16) << 3) | (background_ << 4) | (foreground_ & 15));
}

void TextScreen::putCharacter(uint8_t c)
{
    Cell& target = pages_[size_t(active_)][size_t(row_ - 1)][size_t(column_ - 1)];
    Cell written{c, attribute()};
    if (!(target == written)) {
        target = written;
        if (active_ == visible_) ++generation_;
    }
    lastWrapped_ = false;
    if (++column_ > COLUMNS) {
        column_ = 1;
        lastWrapped_ = true;
        // The last row keeps the cursor: the screen never scrolls.
        if (row_ < ROWS) ++row_;
    }
}

void TextScreen::printText(std::string_view text)
{
    for (char ch : text) putCharacter(uint8_t(ch));
}

void TextScreen::printLine(std::string_view text)
{
    // An empty text leaves lastWrapped_ from an earlier print, hence the emptiness test below: an
    // empty line after a full row still moves down.
    printText(text);
    // A text whose last character filled column 80 has already moved the
    // cursor to the next row; the line end adds no second one.
    bool wrapped = !text.empty() && column_ == 1 && lastWrapped_;
    if (!wrapped) {
        column_ = 1;
        if (row_ < ROWS) ++row_;
    }
}

void TextScreen::printNumber(int32_t value)
{
    std::string s = value < 0 ? "-" : " ";
    // Widened before negating, since -2147483648 has no positive int32_t counterpart.
    s += std::to_string(value < 0 ? -int64_t(value) : int64_t(value));
    s += ' ';
    printText(s);
}

void TextScreen::printNumberFormatted(int32_t value, int width)
{
    // Pads on the left only: 7 at width 3 gives two blanks and "7", while 1234 at width 3 is
    // printed whole.
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), ' ');
    printText(digits);
}

void TextScreen::clearScreen()
{
    Cell blank{' ', uint8_t(background_ << 4 | (foreground_ & 15))};
    for (auto& r : pages_[size_t(active_)]) r.fill(blank);
    row_ = column_ = 1;
    if (active_ == visible_) ++generation_;
}

bool TextScreen::setPalette(int entry, int egaColour)
{
    if (!programmable_) return false;
    palette_[size_t(entry & 15)] = uint8_t(egaColour & 63);
    ++generation_;
    return true;
}

const TextScreen::Cell& TextScreen::cell(int page, int row, int column) const
{
    return pages_[size_t(page & 1)][size_t(row - 1)][size_t(column - 1)];
}

} // namespace talv
