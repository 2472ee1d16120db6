// The values that the switches and the configuration menu take for the integer settings.
#pragma once

namespace driver {

struct SettingRange {
  long long low;
  long long high;

  constexpr bool contains(long long value) const { return value >= low && value <= high; }
};

inline constexpr SettingRange SKIP_FACTOR_RANGE{-15, 80};
inline constexpr SettingRange SPECKLE_LIMIT_RANGE{0, 80};
// The menu takes colour 0; switch L does not.
inline constexpr SettingRange MENU_COLOR_RANGE{0, 32767};
inline constexpr SettingRange SWITCH_COLOR_RANGE{1, 32767};
// The menu's numbered choices: the four output formats, the two Group 4 output kinds.
inline constexpr SettingRange OUTPUT_FORMAT_CHOICES{1, 4};
inline constexpr SettingRange GROUP4_KIND_CHOICES{1, 2};

}  // namespace driver
