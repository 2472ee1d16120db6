// One corrupt-file suite per reader: every fixture of the format, as a test of its own, run
// through the harness with the reader's converter.
#pragma once

#include <gtest/gtest.h>

#include "format_fixtures.h"
#include "harness.h"

namespace hostile {

inline void PrintTo(const FormatFixture& fixture, std::ostream* os) {
  *os << fixture.name << " (" << fixture.bytes.size() << " bytes)";
}

inline std::string fixture_name(const testing::TestParamInfo<FormatFixture>& info) {
  return file_label(info.param.name);
}

// The harness over one fixture, with the reader's plan: the header densely, the rest sampled.
inline std::string run_reader_fixture(const std::string& suite, driver::Converter converter,
                                      const std::string& input_name, const FormatFixture& fixture,
                                      VariantPlan plan = {}) {
  ConverterJob job(suite + "-" + fixture.name, converter, input_name);
  return run_converter_variants(job, fixture.bytes, plan);
}

}  // namespace hostile

// A parameterised suite `Suite` over `fixtures()`, each fixture converted by `converter`
// from a file named `input_name`, with the variant plan `plan`.
#define HOSTILE_READER_SUITE(Suite, fixtures, converter, input_name, plan)                          \
  class Suite : public testing::TestWithParam<hostile::FormatFixture> {};                          \
  TEST_P(Suite, CorruptVariants) {                                                                 \
    EXPECT_EQ(hostile::run_reader_fixture(#Suite, converter, input_name, GetParam(), plan), "");   \
  }                                                                                                \
  INSTANTIATE_TEST_SUITE_P(Fixtures, Suite, testing::ValuesIn(fixtures()), hostile::fixture_name)
