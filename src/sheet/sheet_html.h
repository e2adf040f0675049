// The printed sheet: one self-contained HTML document (UTF-8, its style
// inline, no script and nothing fetched) with one A4 page per character,
// laid out for paper and pen: the rolled values, then ruled fields that the
// player fills in by hand at the table.
#pragma once

#include <string_view>

#include "base/generator.h"
#include "rules/character.h"

namespace tarbik {

// Where the document's text goes, piece by piece.
class HtmlOut {
public:
    virtual ~HtmlOut() = default;
    virtual void text(std::string_view text) = 0;
};

// The document is its start, a page for each character, and its end.
void write_html_start(HtmlOut& out);
// One printed page: the character and, in its footer, the time of day whose
// seed rolled it and how to roll it again: the command line's command or,
// given `link` (the query of a web page's link to the character,
// "?rasa=3&povolani=1&cas=12:34:56.78"), that link, in an element of class
// "odkaz", before which the page puts its own address.
void write_html_sheet(HtmlOut& out, const CharacterSheet& sheet, const TimeOfDay& rolled, std::string_view link = {});
void write_html_end(HtmlOut& out);

}  // namespace tarbik
