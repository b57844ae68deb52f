#ifndef ZIMBREL_FRONTEND_TEXT_H
#define ZIMBREL_FRONTEND_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

// Text that changes at run time (key names, dates, scores, addresses,
// messages), drawn from the text sheet in the lettering of the menu's
// captions. Text is UTF-8; a character the sheet lacks draws as '?'.

enum ENUM_TEXTSIZE { TEXT_SMALL = 0, TEXT_LARGE = 1 }; // body text ~16 px high, captions ~26 px

// Loaded with the menu pictures and kept while a match runs (it is small), so
// that a match can write too; freed when the menu ends.
void LoadTextSheet();
void FreeTextSheet();

// (x, y) is the top-left corner of a line of capitals; accents reach above
// it and descenders below the line's height.
void DisplayText(const char *text, int32_t x, int32_t y, ENUM_TEXTSIZE size, float alpha = 1.0f);
// Centred on centreX; zoom swells the whole line about its centre.
void DisplayTextCentred(const char *text, int32_t centreX, int32_t y, ENUM_TEXTSIZE size, float alpha = 1.0f,
                        float zoom = 1.0f);
// From the first character's pen to the end of the last one's advance.
int32_t TextWidth(const char *text, ENUM_TEXTSIZE size);
// The height of a line of capitals, outline and shadow included.
int32_t TextHeight(ENUM_TEXTSIZE size);
// The text kept to what the sheet can show (in both sizes): other characters, and
// those past the first `most`, are dropped.
std::string TextTheSheetShows(const std::string &text, size_t most);

#endif
