// Half-width katakana (U+FF61-FF9F) in their full-width form, for the comparisons that ignore
// the width of a character.
#pragma once

namespace skarn {

// The full-width form of a half-width katakana or of its punctuation. A voiced or semi-voiced
// sound mark that follows (`next`, U+FF9E or U+FF9F) and combines with the letter is taken into
// it, and `combined` says so. Any other character comes back as it is.
char32_t FullwidthKatakana(char32_t c, char32_t next, bool& combined);

}  // namespace skarn
