/*
 * Lists the family names fontconfig knows for the installed fonts. It refreshes fontconfig's
 * configuration, lists every font with only its family property requested, keeps the first family
 * name of each font, and then sorts the names case-insensitively and drops exact repeats. A font
 * that lists several family names contributes only its first.
 */
#include "agent/qt/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace qtdesktop {

namespace {

// The comparison works on unsigned char values, because std::tolower is undefined for negative
// char values other than EOF. The result follows the current C locale.
bool LessIgnoringCase(const std::string& left, const std::string& right) {
  auto lower = [](unsigned char character) { return std::tolower(character); };
  return std::lexicographical_compare(
      left.begin(), left.end(), right.begin(), right.end(),
      [&](unsigned char a, unsigned char b) { return lower(a) < lower(b); });
}

std::vector<std::string> PrimaryNames(const FcFontSet& fonts) {
  std::vector<std::string> names;
  for (int index = 0; index < fonts.nfont; ++index) {
    FcChar8* family = nullptr;
    // Index 0 is the first (primary) family value of the font. Fonts that report no family are
    // skipped.
    if (FcPatternGetString(fonts.fonts[index], FC_FAMILY, 0, &family) == FcResultMatch)
      names.emplace_back(reinterpret_cast<const char*>(family));
  }
  return names;
}

}  // namespace

std::vector<std::string> FontFamilies() {
  // Fonts installed or removed since the last call are seen, as a new screen object would.
  FcInitBringUptoDate();
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> properties(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  if (!pattern || !properties) return {};
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontList(nullptr, pattern.get(), properties.get()), FcFontSetDestroy);
  if (!fonts) return {};
  std::vector<std::string> names = PrimaryNames(*fonts);
  // Names that are equal apart from case are ordered by plain byte comparison. So "Arial" and
  // "arial" get a fixed order, and identical names end up side by side, which std::unique needs.
  std::sort(names.begin(), names.end(), [](const std::string& left, const std::string& right) {
    if (LessIgnoringCase(left, right)) return true;
    return !LessIgnoringCase(right, left) && left < right;
  });
  // Only exact repeats are removed, so names that differ only in case both stay.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace qtdesktop
