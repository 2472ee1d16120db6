// Test helpers: line records back to pixels, the well-formed rules, and patterned bitmaps.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qmv_check.h"

namespace qmv_test {

using Pixels = std::vector<bool>;  // true = foreground

// Reads one record of a line `width` wide at `bytes[at]`, checks the well-formed rules, and
// returns its pixels; `at` moves past the record.
inline Pixels decode_record(const std::vector<std::uint8_t>& bytes, std::size_t& at, std::uint16_t width) {
  Pixels pixels(width, false);
  testing_support::QmvPairs pairs;
  const std::string fault = testing_support::check_record(bytes, at, width, &pairs);
  if (!fault.empty()) {
    ADD_FAILURE() << "record at " << at << ": " << fault;
    return pixels;
  }
  for (auto [first, second] : pairs)
    for (unsigned x = width - second; x < width - first; ++x) pixels[x] = true;
  return pixels;
}

// The pixels of a bitmap line (bit 7 of byte 0 is pixel 0) that differ from `start_colour`.
inline Pixels bitmap_pixels(const std::vector<std::uint8_t>& bitmap, std::uint16_t width, int start_colour) {
  Pixels pixels(width);
  for (unsigned x = 0; x < width; ++x) pixels[x] = ((bitmap[x / 8] >> (7 - x % 8)) & 1) != start_colour;
  return pixels;
}

// Bitmap lines of `width` pixels in several patterns, each with random bits beyond the width.
inline std::vector<std::vector<std::uint8_t>> sample_lines(std::uint16_t width, unsigned seed) {
  std::mt19937 rng(seed);
  const std::size_t bytes = (width + 7u) / 8u;
  std::vector<std::vector<std::uint8_t>> lines;
  auto line = [&](auto pixel) {
    std::vector<std::uint8_t> b(bytes);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());  // junk, overwritten up to the width
    for (unsigned x = 0; x < width; ++x) {
      std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
      if (pixel(x)) b[x / 8] |= mask; else b[x / 8] &= static_cast<std::uint8_t>(~mask);
    }
    lines.push_back(b);
  };
  line([](unsigned) { return false; });
  line([](unsigned) { return true; });
  line([](unsigned x) { return x % 2 == 0; });
  line([](unsigned x) { return x % 2 == 1; });
  line([&](unsigned) { return (rng() & 1) != 0; });
  line([&](unsigned x) { return (x / 37) % 3 == 1 || x + 1 == width; });
  // Long runs with sparse edges: exercises the skipping of whole bytes and words.
  std::bernoulli_distribution edge(0.01);
  bool colour = false;
  line([&](unsigned) { if (edge(rng)) colour = !colour; return colour; });
  // Hatching densities, two to four transitions a 64-pixel word with some words holding more,
  // as the densest scans have: the four-slot searches' overflow paths.
  for (double p : {0.04, 0.07}) {
    std::bernoulli_distribution hatch_edge(p);
    colour = false;
    line([&](unsigned) { if (hatch_edge(rng)) colour = !colour; return colour; });
  }
  return lines;
}

}  // namespace qmv_test
