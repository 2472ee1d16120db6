/*
 * Builds, for a reader's name, small files in memory whose headers claim far more image than the
 * data behind them can hold. Some branches take a ready-made header from an encoder, others
 * overwrite the size fields of a working fixture, and TIFF files are put together tag by tag in
 * both byte orders. The body is either cut from the fixture or made by a fixed formula, so the
 * files do not change between runs. A name without a branch gives an empty list, which the
 * parameterized suite treats as a failure.
 */
#include "huge_claims.h"

#include <algorithm>

#include "readers/support/encoders.h"
#include "tiff/tiff_builder.h"

namespace hostile {
namespace {

// Stores into bytes that must already exist. For example, 8191 (0x1FFF) at 6 with big false gives
// b[6] = 0xFF and b[7] = 0x1F.
void put16(Bytes& b, std::size_t at, std::uint16_t v, bool big) {
  b[at + (big ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
  b[at + (big ? 1 : 0)] = static_cast<std::uint8_t>(v);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
  // k counts from the low byte up, so a big-endian 65535 at 76 is stored as 00 00 FF FF.
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(big ? 3 - k : k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// `header` followed by the first 100 bytes of data behind `data_from` in `fixture`.
Bytes with_short_body(Bytes header, const Bytes& fixture, std::size_t data_from) {
  // Both ends are clamped to the fixture. A data_from beyond its end appends nothing, and a short
  // fixture gives fewer than 100 bytes.
  const std::size_t from = std::min(data_from, fixture.size());
  const std::size_t to = std::min(fixture.size(), from + 100);
  header.insert(header.end(), fixture.begin() + static_cast<long>(from), fixture.begin() + static_cast<long>(to));
  return header;
}

// The first `header_bytes` of the fixture, patched, then 100 bytes of its data.
template <typename Patch>
FormatFixture patched(const std::string& name, const Bytes& fixture, std::size_t header_bytes, Patch patch) {
  Bytes header(fixture.begin(), fixture.begin() + static_cast<long>(std::min(header_bytes, fixture.size())));
  // A fixture shorter than the header is padded with zeros, so the fixed offsets that patch writes
  // to exist and the body still starts at header_bytes.
  header.resize(header_bytes, 0);
  patch(header);
  return {name, with_short_body(header, fixture, header_bytes)};
}

Bytes random_body(std::size_t n) {
  Bytes b(n);
  // The bytes run 11, 48, 85 and so on, wrapping at 256: index 7 gives 270, stored as 14.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return b;
}

}  // namespace

std::vector<FormatFixture> huge_claim_files(const std::string& reader) {
  std::vector<FormatFixture> files;
  if (reader == "eyestar") {
    const Bytes fixture = eyestar_fixtures().front().bytes;
    files.push_back({"coded", with_short_body(reader_test::eyestar_header(65535, 65535), fixture, 256)});
  } else if (reader == "datacopy") {
    const Bytes fixture = datacopy_fixtures().front().bytes;
    // The format's own window limits: 4472 lines of 432 bytes.
    files.push_back({"short", with_short_body(reader_test::datacopy_short_header(0, 0, 4472, 432), fixture, 8)});
    files.push_back({"long", with_short_body(reader_test::datacopy_long_header(0, 0, 4472, 432, 1, 0, 0, 14, 0, 0, "X"),
                                             random_body(100), 0)});
  } else if (reader == "camimg") {
    files.push_back({"camera", with_short_body(reader_test::camera_header(65535, 65535), random_body(100), 0)});
  } else if (reader == "gtx") {
    reader_test::GtxOptions options;
    // Only the header's numbers are overridden; the encoded data still comes from the small raster
    // below.
    options.header_lines = 65535;
    options.header_width = 65535;
    reader_test::Raster raster = reader_test::make_raster("random", 40, 6, 2);
    files.push_back({"gtx", reader_test::encode_gtx(raster, options)});
  } else if (reader == "scangraphics") {
    for (const FormatFixture& f : scangraphics_fixtures()) {
      // The fixture's name decides the byte order of the patch, which has to match the order the
      // rest of its header is written in.
      const bool big = f.name == "big";
      Bytes b = f.bytes;
      put16(b, 6, 65535, big);
      put16(b, 10, 65535, big);
      // min keeps resize from growing the file: it is cut to at most 1124 bytes and never padded.
      b.resize(std::min<std::size_t>(b.size(), 1024 + 100));
      files.push_back({f.name, b});
    }
  } else if (reader == "vidar") {
    const Bytes fixture = vidar_fixtures().front().bytes;  // variant 1: the line count at 4
    files.push_back(patched("counted", fixture, 128, [](Bytes& h) {
      put16(h, 4, 65535, false);
      put16(h, 6, 8191, false);
    }));
  } else if (reader == "anatech") {
    for (const FormatFixture& f : anatech_fixtures()) {
      const bool big = f.name == "big";
      files.push_back(patched(f.name, f.bytes, 512, [big](Bytes& h) {
        // The words at 72 and 84 are zeroed along with setting 76 and 88, so none of the fixture's
        // own values remain in these four fields.
        put32(h, 72, 0, big);
        put32(h, 76, 65535, big);
        put32(h, 84, 0, big);
        put32(h, 88, 65535, big);
      }));
    }
  } else if (reader == "optigraphics") {
    files.push_back(patched("runs", optigraphics_fixtures().front().bytes, 1024, [](Bytes& h) {
      put16(h, 4, 65535, true);
      put16(h, 6, 65535, true);
    }));
  } else if (reader == "tiff") {
    for (bool big : {false, true}) {
      tiff_test::TiffBuilder t(big);
      const std::uint32_t strip = t.data(random_body(100));
      // At one bit per pixel a row takes 8192 bytes, so the claim is 8192 * 65535 bytes, just
      // under 512 MiB.
      t.long1(256, 65535).long1(257, 65535).short1(258, 1).short1(259, 1).short1(262, 0);
      // One strip of 65535 rows covers the whole image, yet its byte count is the true 100.
      t.long1(273, strip).long1(278, 65535).long1(279, 100);
      files.push_back({big ? "mm" : "ii", t.build()});
      tiff_test::TiffBuilder p(big);
      const std::uint32_t packed = p.data(random_body(100));
      // The same claim under compression 32773 (PackBits), so the size also reaches the decoding
      // path.
      p.long1(256, 65535).long1(257, 65535).short1(258, 1).short1(259, 32773).short1(262, 0);
      p.long1(273, packed).long1(278, 65535).long1(279, 100);
      files.push_back({big ? "packbits-mm" : "packbits-ii", p.build()});
      tiff_test::TiffBuilder m(big);
      const std::uint32_t coded = m.data(random_body(100));
      // Compression 2 is the one-dimensional Huffman coding; its strip is the same arbitrary 100
      // bytes, not real code words.
      m.long1(256, 65535).long1(257, 65535).short1(258, 1).short1(259, 2).short1(262, 0);
      m.long1(273, coded).long1(278, 65535).long1(279, 100);
      files.push_back({big ? "huffman-mm" : "huffman-ii", m.build()});
    }
  }
  return files;
}

}  // namespace hostile
